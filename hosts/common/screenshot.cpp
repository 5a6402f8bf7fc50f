/*
 * Picks a folder for a picture of the PC's display and writes it there under an unused name.
 * screenshotPlaces() collects the environment, the user-dirs file and the current folder in one
 * ScreenshotPlaces, screenshotFolder() chooses from it by a fixed order of preference, and
 * saveScreenshot() writes into the folder it is given.
 */
#include "hosts/common/screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "hosts/common/binary_folder.h"
#include "hosts/common/capture.h"

namespace hosts {
namespace {

// Enough names for screenshots taken within one second.
constexpr int maxAttempts = 1000;

// A variable set to an empty string counts as unset, so the callers' fallbacks apply to it too.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A relative path is turned down, as its meaning would change with the current folder. A failed
// lookup counts as no folder instead of throwing.
bool isFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return !path.empty() && path.is_absolute() && std::filesystem::is_directory(path, ignored);
}

// The value of a shell assignment as xdg-user-dirs writes it: in double quotes, where a
// backslash escapes the next character.
std::string unquoted(std::string_view value) {
  // Without quotes the value ends at the first blank or #; if there is none, end is npos and
  // substr takes the rest.
  if (value.empty() || value.front() != '"') {
    const std::size_t end = value.find_first_of(" \t#");
    return std::string(value.substr(0, end));
  }
  std::string text;
  for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    // Stepping over the backslash takes the next character as it is, even a quote, which then does
    // not end the value. A backslash at the very end is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

}  // namespace

ScreenshotPlaces screenshotPlaces(const std::optional<std::filesystem::path>& captureDir) {
  ScreenshotPlaces places;
  places.captureDir = captureDir;
  places.picturesDir = environment("XDG_PICTURES_DIR");
  places.home = environment("HOME");
  std::optional<std::filesystem::path> configHome;
  if (const auto config = environment("XDG_CONFIG_HOME")) {
    configHome = *config;
  } else if (places.home) {
    configHome = std::filesystem::path(*places.home) / ".config";
  }
  if (configHome) places.userDirsFile = readWhole(*configHome / "user-dirs.dirs");
  std::error_code ignored;
  places.currentDir = std::filesystem::current_path(ignored);
  // If the current folder could not be found, the path is empty, access() fails and the folder
  // counts as not writable.
  places.currentDirWritable = access(places.currentDir.c_str(), W_OK) == 0;
  places.samplesDir = installedSamplesFolder();
  return places;
}

std::optional<std::filesystem::path> picturesDirFromUserDirs(std::string_view userDirs,
                                                             std::string_view home) {
  constexpr std::string_view key = "XDG_PICTURES_DIR=";
  std::optional<std::filesystem::path> found;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    std::string_view line = userDirs.substr(0, end);
    // The line is cut off before any continue below, so every pass shortens userDirs. A last line
    // without a newline leaves it empty and ends the loop.
    userDirs = end == std::string_view::npos ? std::string_view{} : userDirs.substr(end + 1);
    // On a blank line the search gives npos; the minimum then removes the whole line and no more.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with(key)) continue;
    const std::string value = unquoted(line.substr(key.size()));
    constexpr std::string_view homePrefix = "$HOME";
    // $HOME must be the whole variable name: with home /home/user, $HOME/Pictures becomes
    // /home/user/Pictures, while $HOMES/x matches neither branch and leaves found as it was.
    if (std::string_view(value).starts_with(homePrefix) &&
        (value.size() == homePrefix.size() || value[homePrefix.size()] == '/')) {
      if (home.empty()) continue;
      found = std::filesystem::path(std::string(home) + value.substr(homePrefix.size()));
    } else if (!value.empty() && value.front() == '/') {
      found = std::filesystem::path(value);
    }
    // A later line wins, as when the shell reads the file.
  }
  return found;
}

std::filesystem::path screenshotFolder(const ScreenshotPlaces& places) {
  // Returned without a check that it exists, since saveScreenshot() makes a missing folder.
  if (places.captureDir) return *places.captureDir;
  std::optional<std::filesystem::path> pictures;
  if (places.picturesDir) {
    pictures = std::filesystem::path(*places.picturesDir);
  } else if (places.userDirsFile) {
    pictures = picturesDirFromUserDirs(*places.userDirsFile, places.home.value_or(""));
  }
  if (pictures && isFolder(*pictures)) return *pictures;
  if (places.home) {
    const std::filesystem::path homePictures = std::filesystem::path(*places.home) / "Pictures";
    if (isFolder(homePictures)) return homePictures;
  }
  // A run from the menu starts among the samples, which are the package's, not the user's.
  std::error_code ignored;
  // Compares the folders themselves, not their spelling, so a path through a symbolic link still
  // matches. An error gives false.
  const bool amongSamples =
      places.samplesDir && std::filesystem::equivalent(places.currentDir, *places.samplesDir, ignored);
  if (places.currentDirWritable && !amongSamples) return places.currentDir;
  if (places.home && isFolder(*places.home)) return *places.home;
  // The last resort, even if it is not writable; saveScreenshot() then has to report the failure.
  return places.currentDir;
}

std::optional<std::filesystem::path> saveScreenshot(const pc::Machine& machine,
                                                    const std::filesystem::path& folder, std::time_t when) {
  if (machine.mode() == pc::VideoMode::startupText) return std::nullopt;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::tm local{};
  localtime_r(&when, &local);
  PngEncoder encoder;
  for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
    const std::filesystem::path target = folder / screenshotName(local, attempt);
    int error = 0;
    switch (writeDisplayPng(encoder, machine, target, false, error)) {
      case PngWrite::written: return target;
      // Only a taken name leads to another attempt; this continues the for loop, and the second
      // pass asks for a name ending in -2.
      case PngWrite::targetExists: continue;
      case PngWrite::failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace hosts
