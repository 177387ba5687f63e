#pragma once

#include <string>

namespace oak::dos {

enum class ReplaceResult {
    Replaced,    // the name now holds bytes, complete
    NotPossible, // nothing changed; the file must be rewritten in place
    Failed,      // the new contents could not be written; nothing changed
};

// Gives the existing file dosName the contents bytes without a moment in which it holds
// part of them: they are written to a hidden file beside it, flushed to the disk and
// renamed over the name. handle is the caller's open descriptor of the file, holding the
// sharing lock, and stays open: everyone opens the store's tables by name, so a later
// open (the retry of a waiting workstation among them) finds the new file, while the lock
// on the old one keeps others out until the caller closes it.
// NotPossible when the name is not a plain file with one link, no file can be created
// beside it, or its permissions and owner cannot be kept. Failed sets errorNumber and
// reason (a full disk, a write error).
ReplaceResult ReplaceByRename(const std::string& dosName, int handle, const std::string& bytes,
                              int& errorNumber, std::string& reason);

} // namespace oak::dos
