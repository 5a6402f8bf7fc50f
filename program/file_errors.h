#pragma once
// The messages of the fatal error report for DOS file errors of the picture file.

#include <string_view>

#include "pc/dos_file.h"

namespace program {

// Why the picture file could not be opened. A missing file is not reported this way (it
// takes the "File does not exist" ending), so it is not expected here.
std::string_view openErrorMessage(pc::DosError error);

// Why a read of the open picture file failed: a lock or sharing refusal, or anything else.
std::string_view readErrorMessage(pc::DosError error);

}  // namespace program
