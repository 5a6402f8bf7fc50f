#pragma once
// The folder of the running binary, from which the installed tree is found: the window
// module and the samples lie at fixed paths relative to it, under any prefix.

#include <filesystem>
#include <optional>

namespace hosts {

// Nothing where the system does not say (no /proc).
std::optional<std::filesystem::path> binaryFolder();

// The samples folder of the tree the binary is installed in, whether or not it exists.
std::optional<std::filesystem::path> installedSamplesFolder();

}  // namespace hosts
