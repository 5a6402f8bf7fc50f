// The program, the kit and the PC never see SDL or the terminal; only the hosts do, each
// only its own files and the parts the hosts share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The #include lines of a source folder that name any of the banned words.
std::vector<std::string> offendingIncludes(const std::string& folder,
                                           const std::vector<std::string>& banned) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(fs::path(MOSAIKO_SOURCE_DIR) / folder)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include", 0) != 0) continue;
      for (const auto& word : banned) {
        if (line.find(word) != std::string::npos) {
          found.push_back(entry.path().filename().string() + ": " + line);
        }
      }
    }
  }
  return found;
}

TEST(Layering, keeps_sdl_and_the_terminal_out_of_the_pc_the_kit_and_the_program) {
  const std::vector<std::string> hostOnly = {"SDL", "termios", "sys/ioctl", "hosts/", "curses", "emscripten"};
  for (const char* folder : {"pc", "gfx", "program"}) {
    EXPECT_EQ(offendingIncludes(folder, hostOnly), std::vector<std::string>{}) << folder;
  }
}

TEST(Layering, keeps_the_program_out_of_the_kit_and_the_kit_out_of_the_pc) {
  EXPECT_EQ(offendingIncludes("gfx", {"program/"}), std::vector<std::string>{});
  EXPECT_EQ(offendingIncludes("pc", {"program/", "gfx/"}), std::vector<std::string>{});
}

// Each host folder and the folders of the other hosts, whose files it must not include.
const std::vector<std::string> hostFolders = {"window", "terminal", "headless", "web"};

std::vector<std::string> otherHostsThan(const std::string& host) {
  std::vector<std::string> others;
  for (const std::string& folder : hostFolders) {
    if (folder != host) others.push_back("hosts/" + folder + "/");
  }
  return others;
}

TEST(Layering, keeps_every_host_out_of_the_parts_the_hosts_share) {
  std::vector<std::string> banned = otherHostsThan("");
  for (const char* library : {"SDL", "emscripten", "X11/"}) banned.push_back(library);
  EXPECT_EQ(offendingIncludes("hosts/common", banned), std::vector<std::string>{});
}

TEST(Layering, keeps_each_host_out_of_every_other_hosts_files) {
  for (const std::string& host : hostFolders) {
    EXPECT_EQ(offendingIncludes("hosts/" + host, otherHostsThan(host)), std::vector<std::string>{}) << host;
  }
}

TEST(Layering, keeps_the_picture_conversion_apart_from_the_program_and_the_pc) {
  EXPECT_EQ(offendingIncludes("convert", {"pc/", "gfx/", "program/", "hosts/"}), std::vector<std::string>{});
  for (const char* folder : {"pc", "gfx", "program"}) {
    EXPECT_EQ(offendingIncludes(folder, {"convert/"}), std::vector<std::string>{}) << folder;
  }
}

}  // namespace
