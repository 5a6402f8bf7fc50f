/*
 * Replaces the process environment during static initialisation and keeps a temporary home for the
 * program's lifetime. The TestWorld constructor saves the permitted variables, clears the rest,
 * puts the saved ones back, then creates the folders and points HOME and the XDG variables at
 * them. Child processes that inherit the environment therefore get the same world.
 */
#include "support/test_world.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace support {
namespace {

bool keptFromCaller(std::string_view name) {
  for (std::string_view prefix : {"GTEST_", "ASAN_", "UBSAN_", "LSAN_"}) {
    if (name.starts_with(prefix)) return true;
  }
  return name == "PATH" || name == "TMPDIR" || name == "MOSAIKO_TEST_DISPLAYS";
}

class TestWorld {
 public:
  TestWorld() {
    std::vector<std::pair<std::string, std::string>> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::size_t equals = text.find('=');
      if (equals == std::string_view::npos || !keptFromCaller(text.substr(0, equals))) continue;
      // Copied into strings because the views point into the environment, which clearenv is about
      // to drop.
      kept.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    clearenv();
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
    if (getenv("PATH") == nullptr) setenv("PATH", "/usr/bin:/bin", 1);

    home_ = root_ / "home";
    const std::filesystem::path runtime = root_ / "runtime";
    for (const char* folder : {".config", ".cache", ".local/share", ".local/state"}) {
      std::filesystem::create_directories(home_ / folder);
    }
    std::filesystem::create_directory(runtime);
    // The XDG specification requires a runtime directory that only its owner can access;
    // create_directory alone would leave the mode to the umask.
    chmod(runtime.c_str(), 0700);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / ".cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home_ / ".local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  const std::filesystem::path& home() const { return home_; }

 private:
  // Initialised before the constructor's body, so the folder exists by the time home_ is derived
  // from it.
  TempDir root_;
  std::filesystem::path home_;
};

// Made while the program starts, before main and so before any test or thread.
const TestWorld world;

}  // namespace

const std::filesystem::path& testHome() { return world.home(); }

}  // namespace support
