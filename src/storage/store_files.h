#pragma once

#include <string>

namespace oak {

// True when name (a path as the user or the configuration gives it) is one of the
// store's data or work files, present or still to come: a file in the store's folder
// tree with an extension the store's files carry (.DAT, .~MP, .RCP, .BRD, .JOU, .TIM,
// .CNT, .PRC, .RP, .CFG, .TIP, and the .JNL and .~PS of an interrupted posting). Text
// and printer output must never be written there.
bool IsStoreFileName(const std::string& name);

} // namespace oak
