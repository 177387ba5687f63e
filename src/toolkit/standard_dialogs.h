#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oak {

// The standard dialogs of the resource file ("E-Text.DLG", "YesNo.DLG",
// "Date.DLG", "Dates.DLG"). Each opens its window and closes it before it
// returns; a missing entry, or one without the fields the dialog relies on,
// is fatal ("Missing Dialog Resource!").

// The date dialogs offer at most this many journal days.
constexpr int DateListCapacity = 730;

// The journal days the date dialogs offer: display texts as list items (item i is
// items[i - 1]) and the file names with names[i] for item i ("240105.JOU", names
// sized 0..730). Returns their count.
int ListOfferedDates(std::vector<std::string>& items, std::vector<std::string>& names);
// The YYMMDD number at the start of a dated file name ("240105.JOU").
std::int32_t DateOfFileName(const std::string& name);

// Asks for a text of at most maxLen characters, or with numeric set for a
// whole number (number in and out). Esc acts like Enter.
void AskText(int maxLen, const std::string& title, std::string& text, std::int16_t& number,
             bool numeric);

// Asks a yes/no question in two lines. answer in: non-zero starts with the
// focus on the second button; out: -1 yes, 0 no. Y/y answer yes, N/n and Esc no.
void AskYesNo(const std::string& line1, const std::string& line2, int& answer);

// Offers the business dates of the dated files with extension ext (".JOU")
// and returns the chosen date as YYMMDD; cancelled is 0 when chosen, -1 when
// left. With no dated files, accepting returns date 0.
void AskDate(const std::string& ext, std::int32_t& date, int& cancelled);

// Offers the same dates in a "from" and a "to" list. names receives the file
// names of the offered dates (index 1..count; room for 0..730); fromIdx and
// toIdx index into it (0 when there are no dates). helpTopic is the dialog's
// F1 topic. A "from" later than the "to" is the caller's to handle.
void AskDateRange(int& cancelled, int helpTopic, int& fromIdx, int& toIdx,
                  std::vector<std::string>& names, const std::string& ext);

} // namespace oak
