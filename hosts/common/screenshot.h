#pragma once
// The screenshot key: the PC's display saved as a capture writes it, into the folder a user
// looks in for pictures, under a name that tells when it was taken and replaces nothing.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/common/screenshot_name.h"
#include "pc/machine.h"

namespace hosts {

// Where a screenshot may go, as the environment says.
struct ScreenshotPlaces {
  std::optional<std::filesystem::path> captureDir;  // --capture
  std::optional<std::string> picturesDir;           // XDG_PICTURES_DIR
  std::optional<std::string> userDirsFile;          // the contents of user-dirs.dirs
  std::optional<std::string> home;                  // HOME
  std::filesystem::path currentDir;
  bool currentDirWritable = true;
  // Where the installed samples are: the desktop entry starts the program there.
  std::optional<std::filesystem::path> samplesDir;
};

// From the process's environment (and ~/.config/user-dirs.dirs, as xdg-user-dirs writes it).
ScreenshotPlaces screenshotPlaces(const std::optional<std::filesystem::path>& captureDir);

// XDG_PICTURES_DIR as user-dirs.dirs sets it ("$HOME/..." or an absolute path); nothing if
// the file does not set it.
std::optional<std::filesystem::path> picturesDirFromUserDirs(std::string_view userDirs,
                                                             std::string_view home);

// The --capture folder if there is one; else the first that is a folder of XDG_PICTURES_DIR
// (from the environment, else from user-dirs.dirs) and ~/Pictures; else the current folder,
// unless that is the installed samples folder or cannot be written, where home is taken.
std::filesystem::path screenshotFolder(const ScreenshotPlaces& places);

// Writes the display into `folder` (made if missing) under the first free name for `when`;
// the file's path, or nothing if it could not be written or the display is not the PC's.
std::optional<std::filesystem::path> saveScreenshot(const pc::Machine& machine,
                                                    const std::filesystem::path& folder, std::time_t when);

}  // namespace hosts
