#pragma once
// DOS file services on POSIX: a file opened read-only by a code page 437 name, its length,
// the read position, and reads. Failures come back as DOS error classes mapped from errno.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class DosError : std::uint8_t {
  none,
  fileNotFound,      // ENOENT, and the name's directory exists
  pathNotFound,      // a directory on the path is missing
  badFileName,       // ENAMETOOLONG, EINVAL, EILSEQ
  permissionDenied,  // a lock or sharing refusal
  accessError,       // EACCES, EPERM, EISDIR, EIO and anything else
};

// The class of an errno value from opening or reading `utf8Name`.
DosError dosErrorFromErrno(int error, const std::string& utf8Name);

class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  // Opens for reading without ever blocking (a FIFO or a device opens at once). A name that
  // is not on the disk opens the file it is the short alias of, if any (short_names.h).
  DosError open(std::string_view cp437Name);
  bool isOpen() const { return fd_ >= 0; }
  // The length of a regular file; anything else (FIFO, device) has none and gives 0.
  std::int64_t length() const { return length_; }
  DosError seek(std::int64_t offset);
  // Reads up to `size` bytes at the read position; `got` is what arrived before the end.
  DosError read(std::uint8_t* buffer, std::size_t size, std::size_t& got);
  void close();

 private:
  int fd_ = -1;
  std::int64_t length_ = 0;
  std::string utf8Name_;
};

}  // namespace pc
