// The file this code was loaded from: the engine library when it is linked into one, else the
// program. The engine reads its data files from that folder and writes its log there.
#pragma once

#include <filesystem>

namespace quillet {

std::filesystem::path ModuleFile();

}  // namespace quillet
