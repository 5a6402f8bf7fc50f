/*
 * Finds the running binary's folder through its /proc link and derives the samples folder from it;
 * an unreadable link gives nothing for both.
 */
#include "hosts/common/binary_folder.h"

#include <system_error>

#ifndef MOSAIKO_SAMPLES_DIR_FROM_BINARY
#define MOSAIKO_SAMPLES_DIR_FROM_BINARY "../share/mosaiko/samples"
#endif

namespace hosts {

std::optional<std::filesystem::path> binaryFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path();
}

std::optional<std::filesystem::path> installedSamplesFolder() {
  const auto folder = binaryFolder();
  if (!folder) return std::nullopt;
  // With the default path, /usr/bin gives /usr/share/mosaiko/samples; the ".." is folded as text,
  // without looking at the disk.
  return (*folder / MOSAIKO_SAMPLES_DIR_FROM_BINARY).lexically_normal();
}

}  // namespace hosts
