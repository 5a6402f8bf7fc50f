/*
 * Lets the system pick an unused directory name, and remembers the process that did so for the
 * removal.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace support {

TempDir::TempDir() : owner_(getpid()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mosaiko-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  if (getpid() != owner_) return;
  // With an error code, a failed removal doesn't throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace support
