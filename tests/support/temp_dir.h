#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes, by the process that made it (not by a forked child that exits).

#include <sys/types.h>

#include <filesystem>

namespace support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  pid_t owner_ = -1;
};

}  // namespace support
