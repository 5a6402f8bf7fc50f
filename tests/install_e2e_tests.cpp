// mosaiko as installed software: `cmake --install` under another prefix and DESTDIR and
// `make uninstall` after it, and the Debian package that `make package` builds (made once
// for these tests by the package_build test), unpacked into staging roots with dpkg -x. The
// installed binary runs a sample and opens its window from there; the man page, the desktop
// entry, the AppStream data and the package pass their checkers, and the package is built
// hardened and to the byte again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"
#include "support/x_keys.h"
#include "support/xvfb_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::vector<std::string> wholeRunCaptures = {"001.png", "001.txt", "002.png", "003.png",
                                                   "004.png", "005.png", "005.txt"};

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ToolRun {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

// Runs a tool to its end (failing the test if it overruns), with both outputs kept.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const support::EnvironmentChanges& environment = {}, std::chrono::milliseconds limit = 120s) {
  support::TempDir outputs;
  support::ChildRequest request;
  request.program = program;
  request.arguments = arguments;
  request.environment = environment;
  request.standardOutput = outputs / "out";
  request.standardError = outputs / "err";
  support::ChildProcess child(request);
  ToolRun run;
  const std::optional<support::ChildEnd> end = child.waitFor(limit);
  EXPECT_TRUE(end) << program << " did not finish";
  if (end) run.exitStatus = end->exitStatus;
  run.standardOutput = readText(outputs / "out");
  run.standardError = readText(outputs / "err");
  return run;
}

// A headless run at quality 8 of an installed sample by an installed binary.
void expectAWholeRun(const fs::path& binary, const fs::path& samples) {
  support::TempDir work;
  support::RunRequest request;
  request.binary = binary;
  request.arguments = {"--headless", "--capture", (work / "capture").string()};
  request.input = (samples / "logo").string() + "\n8\nab";
  request.workingDirectory = work.path();
  const support::RunResult run = support::runMosaiko(request);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(support::captureFiles(work / "capture"), wholeRunCaptures);
}

// The options that `--help` names, such as "--capture".
std::set<std::string> helpOptions(const fs::path& binary) {
  const ToolRun help = runTool(binary.string(), {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.standardOutput.begin(), help.standardOutput.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}

// The files under `root`, as paths relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

std::set<std::string> installedFiles(const std::string& docDir) {
  std::set<std::string> files = {"bin/mosaiko",
                                 "bin/mosaiko-picture",
                                 "share/man/man1/mosaiko-picture.1.gz",
                                 "lib/mosaiko/mosaiko-window.so",
                                 "share/applications/io.github.mosaiko.mosaiko.desktop",
                                 "share/metainfo/io.github.mosaiko.mosaiko.metainfo.xml",
                                 "share/man/man1/mosaiko.1.gz",
                                 docDir + "/README.md",
                                 docDir + "/LICENSE",
                                 docDir + "/copyright",
                                 docDir + "/changelog.gz"};
  for (const char* sample : {"logo", "wizard", "rose", "granite", "netscape"}) {
    files.insert(std::string("share/mosaiko/samples/") + sample + ".bmp");
  }
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    files.insert("share/icons/hicolor/" + n + "x" + n + "/apps/mosaiko.png");
  }
  return files;
}

// Compressed as Debian wants: gzip at its best, with no file name or time in the header.
void expectDebianGzip(const fs::path& file) {
  const std::string bytes = readText(file);
  ASSERT_GE(bytes.size(), 10u) << file;
  EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << file;
  EXPECT_EQ(bytes[3], 0) << file << ": a name or comment in the header";
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file << ": a time in the header";
  EXPECT_EQ(bytes[8], 2) << file << ": not compressed at level 9";
}

// The man page as a reader sees it, wide enough that no line breaks inside an option.
ToolRun renderManPage(const fs::path& page) {
  return runTool("man", {"--warnings", "-l", page.string()},
                 {{"MANWIDTH", "200"},
                  {"LANG", "C.UTF-8"},
                  {"LC_ALL", "C.UTF-8"},
                  {"MANPAGER", "cat"},
                  {"PAGER", "cat"}});
}

// Whether `option` heads an item of the rendered page `text` as a reader sees it: a paragraph
// of its own that begins with the option at some indent, and its description after it, on
// the same line or on the next one indented deeper. How far groff indents the item is its
// own choice (7 columns before groff 1.24, 5 since); an option merely named inside running
// text heads nothing.
bool headsAnItem(const std::string& text, const std::string& option) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const auto blank = [](const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; };
  const std::regex tag("( +)" + option + "(([ =])(.*))?");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (i > 0 && !blank(lines[i - 1])) continue;
    if (!std::regex_match(lines[i], match, tag)) continue;
    const std::size_t indent = match.length(1);
    const bool describedOnItsLine = match[3] == " " && !blank(match[4].str());
    const bool describedBelow =
        i + 1 < lines.size() && !blank(lines[i + 1]) && lines[i + 1].find_first_not_of(' ') > indent;
    if (describedOnItsLine || describedBelow) return true;
  }
  return false;
}

TEST(ManPageReading, finds_an_option_item_whatever_its_indent_and_only_an_item) {
  struct Case {
    const char* page;
    bool item;
  };
  const Case cases[] = {
      {"OPTIONS\n\n       --capture dir\n              Write the display.\n", true},
      {"OPTIONS\n\n     --capture dir\n          Write the display.\n", true},
      {"OPTIONS\n\n     --capture=dir\n          Write the display.\n", true},
      {"\n       --capture Write the display.\n", true},
      // A name in running text, even at the start of a line; a tag with nothing after it; another
      // option that begins with the same letters.
      {"       The option below is\n       --capture dir in the next line.\n", false},
      {"\n       --capture\n\n       Something else.\n", false},
      {"\n       --capture-all\n              Another option.\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(headsAnItem(c.page, "--capture"), c.item) << c.page;
}

void expectAManPageOfEveryOption(const fs::path& page, const fs::path& binary, const fs::path& samples) {
  const ToolRun man = renderManPage(page);
  EXPECT_EQ(man.exitStatus, 0);
  EXPECT_EQ(man.standardError, "") << "man --warnings";
  const std::set<std::string> options = helpOptions(binary);
  EXPECT_GE(options.size(), 7u);
  for (const std::string& option : options) {
    // Each option heads an item of its own, not merely mentioned somewhere.
    EXPECT_TRUE(headsAnItem(man.standardOutput, option)) << option << " is not an item of the man page";
  }
  EXPECT_NE(man.standardOutput.find(samples.string()), std::string::npos) << "where the samples are";
}

fs::path cmakeBinary() { return MOSAIKO_CMAKE_COMMAND; }

// Install and uninstall in one test: both use the build folder's record of the last install.
TEST(Install, puts_the_program_and_its_files_under_the_prefix_inside_destdir_and_uninstall_takes_them_away) {
  support::TempDir stage;
  const std::string prefix = "/opt/mosaiko-test";
  const ToolRun install = runTool(cmakeBinary(), {"--install", MOSAIKO_BUILD_DIR, "--prefix", prefix},
                                  {{"DESTDIR", stage.path()}});
  ASSERT_EQ(install.exitStatus, 0) << install.standardError;
  const fs::path root = stage.path().string() + prefix;
  EXPECT_EQ(filesUnder(root), installedFiles("share/doc/mosaiko"));
  expectAWholeRun(root / "bin" / "mosaiko", root / "share" / "mosaiko" / "samples");
  // The man page names where this install put the samples, not the staging folder.
  expectAManPageOfEveryOption(root / "share/man/man1/mosaiko.1.gz", root / "bin" / "mosaiko",
                              fs::path(prefix) / "share/mosaiko/samples");
  expectDebianGzip(root / "share/man/man1/mosaiko.1.gz");
  // The menu entry starts the program among the samples of this install, where they will
  // be, and names the window's class.
  const std::string entry = readText(root / "share/applications/io.github.mosaiko.mosaiko.desktop");
  EXPECT_NE(entry.find("\nPath=" + prefix + "/share/mosaiko/samples\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=io.github.mosaiko.mosaiko\n"), std::string::npos) << entry;

  // A picture of the user's own among the samples is no file the install put there.
  std::ofstream(root / "share/mosaiko/samples/mine.bmp") << "mine";
  // Run without DESTDIR: uninstall takes it from the record of the install.
  const ToolRun uninstall = runTool(cmakeBinary(), {"--build", MOSAIKO_BUILD_DIR, "--target", "uninstall"},
                                    {{"DESTDIR", std::nullopt}});
  ASSERT_EQ(uninstall.exitStatus, 0) << uninstall.standardOutput << uninstall.standardError;
  EXPECT_EQ(filesUnder(root), std::set<std::string>{"share/mosaiko/samples/mine.bmp"});
  // The program's own folders go once they are empty; the shared ones such as bin stay.
  EXPECT_FALSE(fs::exists(root / "lib/mosaiko"));
  EXPECT_FALSE(fs::exists(root / "share/doc/mosaiko"));
  EXPECT_TRUE(fs::is_directory(root / "bin"));
}

// scripts/build-package.sh (what `make package` runs) into `build`, under a umask and a time
// zone.
ToolRun buildPackage(const fs::path& build, const std::string& umask, const std::string& timeZone) {
  return runTool("/bin/sh",
                 {"-c", "umask " + umask + " && exec \"$0\" \"$1\"",
                  fs::path(MOSAIKO_SOURCE_DIR) / "scripts/build-package.sh", build.string()},
                 {{"TZ", timeZone}, {"JOBS", "4"}, {"DEB_BUILD_MAINT_OPTIONS", "hardening=+all"}}, 800s);
}

// The package that PackageBuild made.
fs::path packageFile() {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(MOSAIKO_PACKAGE_DIR, error)) {
    if (entry.path().extension() == ".deb") found.push_back(entry.path());
  }
  EXPECT_EQ(found.size(), 1u) << "in " << MOSAIKO_PACKAGE_DIR;
  return found.empty() ? fs::path() : found.front();
}

struct ShlibDependencies {
  std::string depends;
  std::string recommends;
};

// What dpkg-shlibdeps says the binaries need, and the module needs on top of them.
ShlibDependencies shlibDependencies(const fs::path& binary, const fs::path& pictureBinary,
                                    const fs::path& module) {
  support::TempDir work;
  fs::create_directories(work / "debian");
  std::ofstream(work / "debian/control").flush();
  support::ChildRequest request;
  request.program = "dpkg-shlibdeps";
  request.arguments = {"-O", "-e" + binary.string(), "-e" + pictureBinary.string(), "-dRecommends",
                       "-e" + module.string()};
  request.workingDirectory = work.path();
  request.standardOutput = work / "out";
  request.standardError = work / "err";
  support::ChildProcess child(request);
  const std::optional<support::ChildEnd> end = child.waitFor(60s);
  EXPECT_TRUE(end && end->exitStatus == 0) << readText(work / "err");
  ShlibDependencies found;
  std::istringstream lines(readText(work / "out"));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("shlibs:Depends=")) found.depends = line.substr(15);
    if (line.starts_with("shlibs:Recommends=")) found.recommends = line.substr(18);
  }
  return found;
}

// The Package tests' fixture, run before them.
TEST(PackageBuild, makes_the_package_as_make_package_does) {
  const ToolRun build = buildPackage(MOSAIKO_PACKAGE_DIR, "022", "UTC");
  ASSERT_EQ(build.exitStatus, 0) << build.standardOutput << build.standardError;
  EXPECT_FALSE(packageFile().empty());
}

class Package : public testing::Test {
 protected:
  void SetUp() override {
    deb_ = packageFile();
    ASSERT_FALSE(deb_.empty());
    const ToolRun unpack = runTool("dpkg", {"-x", deb_.string(), root_.path().string()});
    ASSERT_EQ(unpack.exitStatus, 0) << unpack.standardError;
  }

  std::string field(const std::string& name) const {
    std::string value = runTool("dpkg-deb", {"-f", deb_.string(), name}).standardOutput;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  fs::path usr() const { return root_ / "usr"; }

  fs::path deb_;
  support::TempDir root_;
};

TEST_F(Package, has_the_control_fields_of_a_debian_package) {
  EXPECT_EQ(field("Package"), "mosaiko");
  EXPECT_EQ(field("Version"), MOSAIKO_VERSION_TEXT);
  std::string architecture = runTool("dpkg", {"--print-architecture"}).standardOutput;
  architecture.erase(architecture.find_last_not_of('\n') + 1);
  EXPECT_EQ(field("Architecture"), architecture);
  EXPECT_TRUE(std::regex_match(field("Maintainer"), std::regex(".+ <[^ @]+@[^ @]+>"))) << field("Maintainer");
  // No address of the domains kept for examples.
  EXPECT_FALSE(std::regex_search(field("Maintainer"), std::regex("[@.]example\\.(org|com|net)>")))
      << field("Maintainer");
  EXPECT_EQ(field("Section"), "graphics");
  EXPECT_EQ(field("Priority"), "optional");
  const std::string description = field("Description");
  EXPECT_NE(description.find("\n mosaiko "), std::string::npos) << description;
  EXPECT_EQ(field("Homepage").rfind("https://", 0), 0u) << field("Homepage");
  // The libraries that dpkg-shlibdeps finds the packaged binaries need, whatever the release
  // calls their packages; SDL only recommended, for the window.
  const ShlibDependencies expected = shlibDependencies(usr() / "bin/mosaiko", usr() / "bin/mosaiko-picture",
                                                       usr() / "lib/mosaiko/mosaiko-window.so");
  EXPECT_NE(expected.depends, "");
  EXPECT_EQ(field("Depends"), expected.depends);
  EXPECT_EQ(field("Recommends"), expected.recommends);
  EXPECT_EQ(field("Depends").find("sdl"), std::string::npos) << field("Depends");
  EXPECT_NE(field("Recommends").find("sdl"), std::string::npos) << field("Recommends");
  // mosaiko-picture's decoders.
  for (const char* decoder : {"libjpeg", "libgif", "libwebp"}) {
    EXPECT_NE(field("Depends").find(decoder), std::string::npos) << field("Depends");
  }
  EXPECT_GT(std::stoi(field("Installed-Size")), 0);
}

TEST_F(Package, holds_stripped_binaries_and_its_files_under_usr) {
  std::set<std::string> files = installedFiles("share/doc/mosaiko");
  files.insert("share/lintian/overrides/mosaiko");
  EXPECT_EQ(filesUnder(usr()), files);
  for (const char* binary : {"bin/mosaiko", "lib/mosaiko/mosaiko-window.so"}) {
    const ToolRun sections = runTool("readelf", {"--section-headers", "--wide", (usr() / binary).string()});
    ASSERT_EQ(sections.exitStatus, 0);
    EXPECT_EQ(sections.standardOutput.find(".symtab"), std::string::npos) << binary;
    EXPECT_EQ(sections.standardOutput.find(".debug_"), std::string::npos) << binary;
  }
  expectDebianGzip(usr() / "share/doc/mosaiko/changelog.gz");
  expectDebianGzip(usr() / "share/man/man1/mosaiko.1.gz");
}

// Machine-readable, with the text of every licence that a Files paragraph names.
TEST_F(Package, has_a_copyright_file_with_the_text_of_each_licence_it_names) {
  const std::string copyright = readText(usr() / "share/doc/mosaiko/copyright");
  EXPECT_TRUE(
      copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  std::set<std::string> named;
  std::set<std::string> texts;
  std::istringstream paragraphs(std::regex_replace(copyright, std::regex("\n\n"), "\f"));
  for (std::string paragraph; std::getline(paragraphs, paragraph, '\f');) {
    std::smatch license;
    if (!std::regex_search(paragraph, license, std::regex("(^|\n)License: ([^\n]+)"))) continue;
    if (paragraph.starts_with("Files: ")) named.insert(license[2]);
    if (paragraph.starts_with("License: ") && paragraph.find('\n') != std::string::npos)
      texts.insert(license[2]);
  }
  EXPECT_EQ(named, (std::set<std::string>{"Expat", "GPL-2", "ImageMagick"}));
  EXPECT_EQ(texts, named);
}

TEST_F(Package, passes_lintian_without_an_error_or_a_warning) {
  // In a temporary folder of the test's own: lintian leaves a file of its ELF records behind.
  const support::TempDir scratch;
  const ToolRun lintian = runTool("lintian", {"--fail-on", "error,warning", deb_.string()},
                                  {{"TMPDIR", scratch.path().string()}}, 300s);
  EXPECT_EQ(lintian.exitStatus, 0) << lintian.standardOutput << lintian.standardError;
  EXPECT_EQ(lintian.standardOutput.find("E: "), std::string::npos) << lintian.standardOutput;
  EXPECT_EQ(lintian.standardOutput.find("W: "), std::string::npos) << lintian.standardOutput;
}

// What dpkg-buildflags asks for: stack protector, _FORTIFY_SOURCE, RELRO and BIND_NOW.
TEST_F(Package, holds_binaries_built_with_debians_hardening) {
  for (const char* binary : {"bin/mosaiko", "lib/mosaiko/mosaiko-window.so"}) {
    const fs::path file = usr() / binary;
    const std::string headers =
        runTool("readelf", {"--program-headers", "--wide", file.string()}).standardOutput;
    EXPECT_NE(headers.find("GNU_RELRO"), std::string::npos) << binary << ": no RELRO";
    const std::string dynamic = runTool("readelf", {"--dynamic", "--wide", file.string()}).standardOutput;
    EXPECT_TRUE(std::regex_search(dynamic, std::regex("\\(FLAGS(_1)?\\).*\\bNOW\\b")))
        << binary << ": no BIND_NOW\n"
        << dynamic;
    const std::string symbols = runTool("readelf", {"--dyn-syms", "--wide", file.string()}).standardOutput;
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << binary << ": no stack protector";
    EXPECT_TRUE(std::regex_search(symbols, std::regex("__[a-z]+_chk\\b"))) << binary << ": no fortified call";
  }
}

// Built again in another folder, at another time, under another umask and time zone.
TEST_F(Package, is_the_same_to_the_byte_when_built_again_elsewhere) {
  support::TempDir elsewhere;
  const fs::path build = elsewhere / "another" / "build";
  const ToolRun again = buildPackage(build, "077", "Pacific/Kiritimati");
  ASSERT_EQ(again.exitStatus, 0) << again.standardOutput << again.standardError;
  const fs::path second = build / deb_.filename();
  // Not EXPECT_EQ: that would print both packages.
  EXPECT_TRUE(readText(second) == readText(deb_)) << "they differ: cmp " << deb_ << " " << second;
}

TEST_F(Package, runs_an_installed_sample_from_its_staging_root) {
  expectAWholeRun(usr() / "bin" / "mosaiko", usr() / "share" / "mosaiko" / "samples");
}

TEST_F(Package, has_a_man_page_of_every_option_a_desktop_entry_and_appstream_data_that_pass_their_checks) {
  expectAManPageOfEveryOption(usr() / "share/man/man1/mosaiko.1.gz", usr() / "bin" / "mosaiko",
                              "/usr/share/mosaiko/samples");
  const ToolRun desktop = runTool(
      "desktop-file-validate", {(usr() / "share/applications/io.github.mosaiko.mosaiko.desktop").string()});
  EXPECT_EQ(desktop.exitStatus, 0);
  EXPECT_EQ(desktop.standardOutput + desktop.standardError, "");
  const ToolRun appstream =
      runTool("appstreamcli", {"validate", "--pedantic", "--no-net",
                               (usr() / "share/metainfo/io.github.mosaiko.mosaiko.metainfo.xml").string()});
  EXPECT_EQ(appstream.exitStatus, 0) << appstream.standardOutput;
  // Notes (I:) may come: appstream 0.16 (Debian 12) does not know the developer tag yet.
  EXPECT_FALSE(std::regex_search(appstream.standardOutput, std::regex("^[EWP]: ", std::regex::multiline)))
      << appstream.standardOutput;
}

TEST_F(Package, opens_its_window_from_the_staging_root) {
  support::XvfbSession x;
  ASSERT_TRUE(x.ready()) << x.problem();
  support::TempDir work;
  support::ChildRequest request;
  request.program = (usr() / "bin" / "mosaiko").string();
  request.environment = {{"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", std::nullopt}};
  request.workingDirectory = work.path();
  request.standardError = work / "stderr.txt";
  support::ChildProcess run(request);
  ASSERT_TRUE(run.started());
  bool visible = false;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!visible && run.running() && std::chrono::steady_clock::now() < deadline) {
    const auto found =
        support::runTool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(run.pid())},
                         {{"DISPLAY", x.display()}});
    visible = !found.standardOutput.empty();
    if (!visible) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(visible) << readText(work / "stderr.txt");
  // The staged module, not the one in the build tree.
  const std::string maps = readText("/proc/" + std::to_string(run.pid()) + "/maps");
  EXPECT_NE(maps.find((usr() / "lib/mosaiko/mosaiko-window.so").string()), std::string::npos) << maps;
}

// A new user's first run from the menu: the desktop entry of an install under a prefix of
// its own, started by dex as a desktop's launcher starts it, from a home that holds neither
// the samples nor a pictures folder. Typing "logo" and 1 shows the mosaic; the screenshots
// (Ctrl+F5) that follow it go home, never among the samples.
class MenuLaunch : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "dex"}) {
      if (!support::findOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const ToolRun install =
        runTool(cmakeBinary(), {"--install", MOSAIKO_BUILD_DIR, "--prefix", prefix().string()});
    ASSERT_EQ(install.exitStatus, 0) << install.standardError;
    fs::create_directories(home());
    x_ = std::make_unique<support::XvfbSession>();
    ASSERT_TRUE(x_->ready()) << x_->problem();
  }

  fs::path prefix() const { return root_ / "prefix"; }
  fs::path home() const { return root_ / "home"; }
  fs::path samples() const { return prefix() / "share/mosaiko/samples"; }

  support::EnvironmentChanges environment() const {
    const std::string h = home().string();
    return {{"DISPLAY", x_->display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"HOME", h},
            {"PATH", (prefix() / "bin").string() + ":/usr/bin:/bin"},
            {"XDG_CONFIG_HOME", h + "/.config"},
            {"XDG_DATA_HOME", h + "/.local/share"},
            {"XDG_CACHE_HOME", h + "/.cache"},
            {"XDG_PICTURES_DIR", std::nullopt},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
  }

  void xdotool(const std::vector<std::string>& arguments) {
    const auto done = support::runTool("xdotool", arguments, {{"DISPLAY", x_->display()}}, 60s);
    ASSERT_TRUE(done.end && done.end->exitStatus == 0) << "xdotool " << arguments.front();
  }

  // By keycode: xdotool's own choice of modifiers differs with the keymap.
  void press(const std::string& chord) { ASSERT_EQ(support::pressKeys(x_->display(), chord), "") << chord; }

  // The screenshots at home, sorted.
  std::vector<std::string> screenshots() const {
    std::vector<std::string> names;
    for (const std::string& name : support::captureFiles(home())) {
      if (name.starts_with("mosaiko-") && name.ends_with(".png")) names.push_back(name);
    }
    return names;
  }

  // Takes screenshots until one shows `expected`; before each, `meanwhile` may press a key.
  bool awaitScreen(const support::RgbImage& expected,
                   const std::function<void(const support::RgbImage&)>& meanwhile) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    std::set<std::string> seen(screenshotsTaken_.begin(), screenshotsTaken_.end());
    while (std::chrono::steady_clock::now() < deadline && launcher_->running()) {
      press("ctrl+F5");
      const auto shotDeadline = std::chrono::steady_clock::now() + 10s;
      std::optional<support::RgbImage> shot;
      while (!shot && std::chrono::steady_clock::now() < shotDeadline) {
        for (const std::string& name : screenshots()) {
          if (seen.insert(name).second) {
            screenshotsTaken_.push_back(name);
            // Written whole under its name: a capture is renamed into place.
            shot = support::readPng(home() / name);
          }
        }
        if (!shot) std::this_thread::sleep_for(20ms);
      }
      if (!shot) return false;
      if (shot->width == expected.width && shot->rgb == expected.rgb) return true;
      meanwhile(*shot);
      std::this_thread::sleep_for(500ms);
    }
    return false;
  }

  support::TempDir root_;
  std::unique_ptr<support::XvfbSession> x_;
  std::unique_ptr<support::ChildProcess> launcher_;
  std::vector<std::string> screenshotsTaken_;
};

TEST_F(MenuLaunch, runs_among_the_samples_and_saves_its_screenshots_at_home) {
  const std::set<std::string> samplesBefore = filesUnder(samples());
  // What the mosaic of logo at quality 1 looks like, from a headless run of the same install.
  support::TempDir reference;
  support::RunRequest headless;
  headless.binary = prefix() / "bin/mosaiko";
  headless.arguments = {"--headless", "--capture", (reference / "capture").string()};
  headless.input = (samples() / "logo").string() + "\n1\nab";
  headless.workingDirectory = reference.path();
  ASSERT_EQ(support::runMosaiko(headless).exitStatus, 0);
  const auto twoTone = support::readPng(reference / "capture/002.png");
  const auto mosaic = support::readPng(reference / "capture/003.png");
  ASSERT_TRUE(twoTone && mosaic);

  support::ChildRequest request;
  request.program = "dex";
  request.arguments = {"--wait",
                       (prefix() / "share/applications/io.github.mosaiko.mosaiko.desktop").string()};
  request.environment = environment();
  request.workingDirectory = home();
  request.standardOutput = root_ / "stdout.txt";
  request.standardError = root_ / "stderr.txt";
  launcher_ = std::make_unique<support::ChildProcess>(request);
  ASSERT_TRUE(launcher_->started());

  // The window, found by the class its entry names, has the keyboard once mapped.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  std::string window;
  while (window.empty() && launcher_->running() && std::chrono::steady_clock::now() < deadline) {
    const auto found =
        support::runTool("xdotool", {"search", "--onlyvisible", "--class", "io.github.mosaiko.mosaiko"},
                         {{"DISPLAY", x_->display()}});
    const auto focus = support::runTool("xdotool", {"getwindowfocus"}, {{"DISPLAY", x_->display()}});
    if (!found.standardOutput.empty() && found.standardOutput == focus.standardOutput) {
      window = found.standardOutput;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  ASSERT_FALSE(window.empty()) << "no window of the class io.github.mosaiko.mosaiko; "
                               << readText(root_ / "stderr.txt");
  xdotool({"type", "--delay", "20", "logo"});
  press("Return");
  xdotool({"type", "1"});
  press("Return");
  ASSERT_TRUE(awaitScreen(*twoTone, [](const support::RgbImage&) {})) << "no two-tone picture of logo";
  // A key starts the walk; pressed again only while the two-tone picture still stands.
  press("space");
  ASSERT_TRUE(awaitScreen(*mosaic, [&](const support::RgbImage& shot) {
    if (shot.rgb == twoTone->rgb) press("space");
  })) << "no mosaic of logo";
  press("space");
  const auto end = launcher_->waitFor(30s);
  ASSERT_TRUE(end) << "the run did not end";
  EXPECT_EQ(end->exitStatus, 0);
  EXPECT_EQ(readText(root_ / "stderr.txt"), "");
  EXPECT_EQ(filesUnder(samples()), samplesBefore) << "something was saved among the samples";
  EXPECT_GE(screenshots().size(), 2u);
}

}  // namespace
