/*
 * Turns a code page 437 name into a read-only descriptor and every failed system call into a DOS
 * error class. Opening converts the name to UTF-8, tries it as given, then as a short alias; seek
 * and read work on the descriptor that open leaves, and give accessError without one. The UTF-8
 * name is kept because later errors are classified against it.
 */
#include "pc/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "pc/cp437.h"
#include "pc/short_names.h"

namespace pc {
namespace {

bool directoryExists(const std::string& path) {
  struct stat info = {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string directoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace

DosError dosErrorFromErrno(int error, const std::string& utf8Name) {
  switch (error) {
    case 0: return DosError::none;
    case ENOENT:
      // ENOENT alone does not tell a missing file from a missing directory, so the parent is
      // looked up.
      return directoryExists(directoryOf(utf8Name)) ? DosError::fileNotFound : DosError::pathNotFound;
    case ENOTDIR: return DosError::pathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return DosError::badFileName;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where the two values are equal, a second label would be a duplicate case and not compile.
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
    case EBUSY: return DosError::permissionDenied;
    default: return DosError::accessError;
  }
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_), utf8Name_(std::move(other.utf8Name_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    utf8Name_ = std::move(other.utf8Name_);
  }
  return *this;
}

DosFile::~DosFile() { close(); }

DosError DosFile::open(std::string_view cp437Name) {
  close();
  utf8Name_ = cp437ToUtf8(cp437Name);
  // An empty name cannot reach the file system; it is no file of that name.
  if (utf8Name_.empty()) return DosError::fileNotFound;
  // c_str() would end at the NUL, and a shorter name would be opened instead.
  if (utf8Name_.find('\0') != std::string::npos) return DosError::badFileName;
  int fd = ::open(utf8Name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // Not a name on the disk, but perhaps the short alias of one that cannot be typed.
    const int error = errno;
    if (const std::optional<std::string> real = resolveShortAliases(utf8Name_)) {
      fd = ::open(real->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return dosErrorFromErrno(errno, *real);
    } else {
      return dosErrorFromErrno(error, utf8Name_);
    }
  }
  if (fd < 0) return dosErrorFromErrno(errno, utf8Name_);
  struct stat info = {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return dosErrorFromErrno(error, utf8Name_);
  }
  // A read-only open succeeds on a directory, so it is refused here; EISDIR falls to accessError.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return dosErrorFromErrno(EISDIR, utf8Name_);
  }
  // Set only after every check has passed, so a failed open leaves the object closed.
  fd_ = fd;
  length_ = S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
  return DosError::none;
}

DosError DosFile::seek(std::int64_t offset) {
  if (fd_ < 0) return DosError::accessError;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) { return dosErrorFromErrno(errno, utf8Name_); }
  return DosError::none;
}

DosError DosFile::read(std::uint8_t* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return DosError::accessError;
  // One read may return fewer bytes than asked, as from a pipe, so it repeats until the buffer is
  // full or the end comes. On an error, got still counts the bytes already stored.
  while (got < size) {
    const ssize_t n = ::read(fd_, buffer + got, size - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno, utf8Name_);
    }
    got += static_cast<std::size_t>(n);
  }
  return DosError::none;
}

// Does nothing to a descriptor already at -1, so open, assignment and the destructor call it
// unconditionally.
void DosFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
}

}  // namespace pc
