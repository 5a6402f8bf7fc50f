// The real binary in real terminal emulators, each with its window on an X server of the
// test's own: xterm as a VT340 wider than its largest sixel image, mlterm (sixel), plain
// xterm on its white background and with a blinking cursor, urxvt and LXTerminal (braille),
// kitty and Konsole (kitty's protocol), and tmux in xterm with and without sixel. Screenshots
// of the window are checked against the run's own --capture frames: the same pixels at the
// scale the host chose, or for braille ink and paper in the right cells. Afterwards the
// terminal must look as it did before the run, its cursor blinking as it did. A VT340 made
// larger during the run must draw the picture larger.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/temp_dir.h"
#include "support/x_keys.h"
#include "support/xvfb_session.h"

namespace {

using namespace std::chrono_literals;

// Braille is crisp where the dots fall on whole pixels, smoothed where the terminal draws
// them at fractions of a pixel (VTE). Through tmux, pixels where tmux passes sixel on (3.4
// and later), else braille in its TrueType font.
enum class Form { pixels, braille, smoothBraille, sixelThroughTmux };

struct Emulator {
  const char* name;
  std::vector<std::string> command;  // the terminal, up to the command it is to run
  support::EnvironmentChanges environment;
  Form form;
  int scale;  // the scale the picture must have; 0 for whatever fits the window
  // Files the terminal reads from its home: name, then content.
  std::vector<std::pair<std::string, std::string>> homeFiles = {};
  // A command that ends what the terminal left running; "{dir}" in either command is the
  // test's directory.
  std::vector<std::string> cleanup = {};
};

// tmux without its status line, on a socket in the test's directory.
const std::vector<std::pair<std::string, std::string>> tmuxHome = {{".tmux.conf", "set -g status off\n"}};
const std::vector<std::string> tmuxCleanup = {"tmux", "-S", "{dir}/tmux.sock", "kill-server"};

// xterm as a VT340 with 256 colour registers, in DejaVu Sans Mono, up to its -e and what
// it then runs before the program.
std::vector<std::string> xtermAsVt340(const char* fontSize, const char* geometry,
                                      const std::vector<std::string>& runFirst = {}) {
  std::vector<std::string> command = {"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256"};
  command.insert(command.end(), {"-fa", "DejaVu Sans Mono", "-fs", fontSize, "-geometry", geometry, "-e"});
  command.insert(command.end(), runFirst.begin(), runFirst.end());
  return command;
}

const Emulator emulators[] = {
    // 1304x1004 pixels: the window takes a scale of 4, xterm's largest sixel image only 3.
    {"xterm_as_a_vt340", xtermAsVt340("12", "130x50"), {}, Form::pixels, 3},
    {"mlterm", {"mlterm", "-g", "100x40", "-e"}, {}, Form::pixels, 0},
    // Black on white, where the picture must still be white dots on black.
    {"plain_xterm", {"xterm", "-geometry", "165x54", "-e"}, {}, Form::braille, 0},
    // Its cursor blinks, which a run must neither stop nor, in plain xterm, start.
    {"xterm_with_a_blinking_cursor",
     {"xterm", "-xrm", "XTerm*cursorBlink: true", "-geometry", "165x54", "-e"},
     {},
     Form::braille,
     0},
    // 24-bit colour (kitty sets COLORTERM); the cursor must not blink between screenshots.
    {"kitty",
     {"kitty", "--config", "NONE", "-o", "cursor_blink_interval=0", "-o", "remember_window_size=no", "-o",
      "initial_window_width=700", "-o", "initial_window_height=460"},
     {{"LIBGL_ALWAYS_SOFTWARE", "1"}},
     Form::pixels,
     2},
    // Kitty's protocol too, but one image a cell: the bands must start in cells of their own.
    {"konsole",
     {"konsole", "--nofork", "--separate", "--hide-menubar", "--hide-tabbar", "-qwindowgeometry", "700x460",
      "-p", "ScrollBarPosition=2", "-p", "ShowTerminalSizeHint=false", "-p", "Font=DejaVu Sans Mono,12",
      "-e"},
     {{"QT_QPA_PLATFORM", "xcb"}},
     Form::pixels,
     2},
    // Neither sixel nor kitty's protocol; urxvt prints what it does not know.
    {"urxvt", {"urxvt", "+sb", "-b", "0", "-geometry", "165x54", "-e"}, {}, Form::braille, 0},
    {"lxterminal",
     {"lxterminal", "--no-remote", "--geometry=165x54", "-e"},
     {},
     Form::smoothBraille,
     0,
     {{".config/lxterminal/lxterminal.conf",
       "[general]\nfontname=Monospace 9\nhidescrollbar=true\nhidemenubar=true\ncursorblinks=false\n"}}},
    // tmux answers the start-up query itself: sixel only where its client's terminal has it.
    {"tmux_in_xterm_as_a_vt340",
     xtermAsVt340("10", "165x54", {"tmux", "-S", "{dir}/tmux.sock", "new-session"}),
     {},
     Form::sixelThroughTmux,
     0,
     tmuxHome,
     tmuxCleanup},
    {"tmux_in_plain_xterm",
     {"xterm", "-geometry", "165x54", "-e", "tmux", "-S", "{dir}/tmux.sock", "new-session"},
     {},
     Form::braille,
     0,
     tmuxHome,
     tmuxCleanup},
};

// Whether the tmux here passes sixel images on: 3.4 and later.
bool tmuxPassesSixel() {
  const support::ToolResult version = support::runTool("tmux", {"-V"}, {});
  int major = 0;
  int minor = 0;
  return std::sscanf(version.standardOutput.c_str(), "tmux %d.%d", &major, &minor) == 2 &&
         (major > 3 || (major == 3 && minor >= 4));
}

// Named in the test's output by its name alone.
void PrintTo(const Emulator& emulator, std::ostream* out) { *out << emulator.name; }

constexpr int brailleColumns = 160;
constexpr int brailleRows = 50;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

using support::eventually;

// A binary PPM (P6, maxval 255) as ImageMagick writes it.
std::optional<support::RgbImage> parsePpm(const std::string& bytes) {
  std::size_t at = 0;
  std::vector<int> header;
  if (bytes.rfind("P6", 0) != 0) return std::nullopt;
  at = 2;
  while (header.size() < 3) {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    if (at < bytes.size() && bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
      continue;
    }
    int value = 0;
    bool digits = false;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
      value = value * 10 + (bytes[at++] - '0');
      digits = true;
    }
    if (!digits) return std::nullopt;
    header.push_back(value);
  }
  ++at;  // the one blank after the maximum value
  support::RgbImage image{header[0], header[1], {}};
  const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
  if (header[2] != 255 || bytes.size() < at + size) return std::nullopt;
  image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return image;
}

int luma(const pc::Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

struct Placement {
  int scale = 0;
  int x = 0;
  int y = 0;
};

// Where the screenshot shows the capture's 320x200 pixels exactly, each made scale x scale,
// with its top-left corner near the window's.
std::optional<Placement> findPicture(const support::RgbImage& shot, const support::RgbImage& capture) {
  constexpr int mostOffset = 40;
  for (int scale = 8; scale >= 1; --scale) {
    const int width = capture.width * scale;
    const int height = capture.height * scale;
    for (int y0 = 0; y0 <= mostOffset && y0 + height <= shot.height; ++y0) {
      for (int x0 = 0; x0 <= mostOffset && x0 + width <= shot.width; ++x0) {
        bool same = true;
        for (int y = 0; y < height && same; ++y) {
          for (int x = 0; x < width; ++x) {
            if (!(shot.at(x0 + x, y0 + y) == capture.at(x / scale, y / scale))) {
              same = false;
              break;
            }
          }
        }
        if (same) return Placement{scale, x0, y0};
      }
    }
  }
  return std::nullopt;
}

// Whether the text area of a terminal of `columns` x `rows` cells shows the capture as
// full-size braille in the PC's colours: a cell has white dots exactly where its 2x4 pixels
// hold ink, every pixel of the text area is black or white (smoothed: a grey), and the cells
// beside and below the picture are black. The text area lies inside a border of the same
// width all round.
bool showsBraille(const support::RgbImage& shot, const support::RgbImage& capture, int columns, int rows,
                  bool smoothed, std::string& why) {
  for (int border = 0; border <= 4; ++border) {
    const int width = shot.width - 2 * border;
    const int height = shot.height - 2 * border;
    if (width % columns != 0 || height % rows != 0) continue;
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    bool right = true;
    for (int row = 0; row < rows && right; ++row) {
      for (int column = 0; column < columns && right; ++column) {
        bool ink = false;
        if (row < brailleRows && column < brailleColumns) {
          for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
              if (luma(capture.at(column * 2 + dx, row * 4 + dy)) >= 128) ink = true;
            }
          }
        }
        int white = 0;
        for (int y = 0; y < cellHeight && right; ++y) {
          for (int x = 0; x < cellWidth; ++x) {
            const pc::Rgb pixel = shot.at(border + column * cellWidth + x, border + row * cellHeight + y);
            const int l = luma(pixel);
            const bool grey =
                std::max({pixel.r, pixel.g, pixel.b}) - std::min({pixel.r, pixel.g, pixel.b}) <= 8;
            if (smoothed ? !grey : l > 64 && l < 192) {
              why = "a pixel neither black nor white in cell " + std::to_string(row) + "," +
                    std::to_string(column);
              right = false;
              break;
            }
            if (l >= (smoothed ? 128 : 192)) ++white;
          }
        }
        if (right && (white > 0) != ink) {
          why = "cell " + std::to_string(row) + "," + std::to_string(column) +
                (ink ? " lacks its ink" : " has ink");
          right = false;
        }
      }
    }
    if (right) return true;
  }
  if (why.empty()) why = "no border fits " + std::to_string(columns) + "x" + std::to_string(rows) + " cells";
  return false;
}

class TerminalEmulator : public testing::TestWithParam<Emulator> {
 protected:
  void SetUp() override {
    const Emulator& emulator = GetParam();
    std::vector<std::string> programs = {"Xvfb", "xdotool", "import", emulator.command.front()};
    if (!emulator.cleanup.empty()) programs.push_back(emulator.cleanup.front());
    for (const std::string& program : programs) {
      if (!support::findOnPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    form_ = emulator.form;
    if (form_ == Form::sixelThroughTmux) form_ = tmuxPassesSixel() ? Form::pixels : Form::smoothBraille;
    xvfb_ = std::make_unique<support::XvfbSession>(30000ms, "1600x1200x24");
    ASSERT_TRUE(xvfb_->ready()) << xvfb_->problem();
    std::filesystem::create_directory(dir_ / "capture");
    std::filesystem::create_directory(dir_ / "home");
    std::filesystem::create_directory(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    for (const auto& [name, content] : emulator.homeFiles) {
      const std::filesystem::path path = dir_ / "home" / name;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << content;
    }
    std::filesystem::copy_file(std::filesystem::path(MOSAIKO_SAMPLES_DIR) / "logo.bmp", dir_ / "logo.bmp");
  }

  void TearDown() override {
    if (!GetParam().cleanup.empty() && xvfb_) {
      const std::vector<std::string> cleanup = withDir(GetParam().cleanup);
      support::runTool(cleanup.front(), {cleanup.begin() + 1, cleanup.end()}, environment());
    }
    terminal_.reset();
    xvfb_.reset();
  }

  // The terminals' own world: a home and XDG folders of the test's, a UTF-8 locale, and
  // nothing of the caller's terminal or session.
  support::EnvironmentChanges environment() const {
    const std::string home = file("home").string();
    support::EnvironmentChanges changes = {{"DISPLAY", xvfb_->display()},
                                           {"WAYLAND_DISPLAY", std::nullopt},
                                           {"HOME", home},
                                           {"XDG_CONFIG_HOME", home + "/.config"},
                                           {"XDG_DATA_HOME", home + "/.local/share"},
                                           {"XDG_CACHE_HOME", home + "/.cache"},
                                           {"XDG_RUNTIME_DIR", file("runtime").string()},
                                           {"LANG", "C.UTF-8"},
                                           {"LC_ALL", std::nullopt},
                                           {"COLORTERM", std::nullopt},
                                           {"TMUX", std::nullopt},
                                           {"STY", std::nullopt},
                                           {"TERM", std::nullopt},
                                           {"KITTY_WINDOW_ID", std::nullopt}};
    for (const auto& change : GetParam().environment) changes.push_back(change);
    return changes;
  }

  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  std::string terminalLog() const {
    std::ifstream in(file("terminal.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path captured(const std::string& name) const { return dir_ / "capture" / name; }

  // The terminal runs a shell that waits for the word to go, runs the binary and notes how
  // it ended and whether the terminal's modes are as they were. The modes are read just
  // before the run: a terminal may still set up its pty after the shell has started (VTE
  // does), which is no change of the run's.
  void startTerminal() {
    std::ofstream script(file("run.sh"));
    script << "cd " << quoted(dir_.path().string()) << "\n"
           << "tty > tty\n"
           << "touch ready\n"
           << "while [ ! -e go ]; do sleep 0.05; done\n"
           << "s1=$(stty -g)\n"
           << quoted(MOSAIKO_BINARY) << " --terminal --build-time 0 --capture capture\n"
           << "echo \"status:$?\" > ended.part\n"
           << "s2=$(stty -g)\n"
           << "if [ \"$s1\" = \"$s2\" ]; then echo modes:restored; else echo \"modes:$s1 became $s2\"; fi"
           << " >> ended.part\n"
           << "mv ended.part ended\n"
           << "exec sleep 600\n";
    script.close();
    support::ChildRequest request;
    const std::vector<std::string> command = withDir(GetParam().command);
    request.program = command.front();
    request.arguments.assign(command.begin() + 1, command.end());
    request.arguments.insert(request.arguments.end(), {"bash", file("run.sh").string()});
    request.environment = environment();
    request.workingDirectory = dir_.path();
    request.standardError = file("terminal.log");
    terminal_ = std::make_unique<support::ChildProcess>(request);
    ASSERT_TRUE(terminal_->started());
  }

  void xdotool(const std::vector<std::string>& arguments) const {
    support::runTool("xdotool", arguments, environment(), 20000ms);
  }
  void press(const std::string& key) const {
    EXPECT_EQ(support::pressKeys(xvfb_->display(), key), "") << key;
  }

  // Whether the terminal the shell runs in is raw and echoes nothing, as the program sets it
  // once it starts: typed keys then reach the program, and none is echoed on the shell's
  // screen, where they would still show after the run.
  bool terminalIsRaw() const {
    std::string name = support::readFile(file("tty")).value_or("");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    if (name.empty()) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios modes{};
    const bool read = tcgetattr(fd, &modes) == 0;
    close(fd);
    return read && (modes.c_lflag & (ICANON | ECHO)) == 0;
  }

  std::optional<support::RgbImage> screenshot() const {
    const support::ToolResult shot = support::runTool(
        "import", {"-silent", "-window", window_, "-depth", "8", "ppm:-"}, environment(), 30000ms);
    return parsePpm(shot.standardOutput);
  }

  // A screenshot that stays the same for three in a row and shows the cursor: the terminal
  // has drawn what it had, also when a busy machine delays its redraw. A blank window may be
  // one from before the terminal drew its cursor.
  std::optional<support::RgbImage> settledScreenshot() const {
    const auto drawn = [](const support::RgbImage& image) {
      for (std::size_t i = 3; i < image.rgb.size(); ++i) {
        if (image.rgb[i] != image.rgb[i % 3]) return true;
      }
      return false;
    };
    std::optional<support::RgbImage> last = screenshot();
    int same = 0;
    for (int i = 0; i < 60 && same < 2; ++i) {
      std::this_thread::sleep_for(200ms);
      std::optional<support::RgbImage> now = screenshot();
      same = now && last && now->rgb == last->rgb && drawn(*now) ? same + 1 : 0;
      last = std::move(now);
    }
    return last;
  }

  // Whether the cursor blinks: screenshots over more than a blink's cycle differ.
  bool cursorBlinks() const {
    const std::optional<support::RgbImage> first = screenshot();
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(150ms);
      const std::optional<support::RgbImage> now = screenshot();
      if (!first || !now || now->rgb != first->rgb) return true;
    }
    return false;
  }

  // In the build folder, where a failed run's screenshots stay for a look, and nothing is left
  // in the system's temporary folder.
  void saveForDiagnosis(const support::RgbImage& image, const std::string& name) const {
    const std::filesystem::path folder = std::filesystem::path(MOSAIKO_BUILD_DIR) / "test-screenshots";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::printf("screenshot saved as %s\n", (folder / name).c_str());
    std::ofstream out(folder / name, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()),
              static_cast<std::streamsize>(image.rgb.size()));
  }

  // tmux 3.8 sends the text of a synchronized update to its client after a sixel image that
  // came later inside the update, and xterm erases the image under that text. The pane still
  // holds the image, and tmux's redraw of the whole client draws it over the text.
  void redrawTmuxClient() const {
    const std::vector<std::string> redraw = withDir({"tmux", "-S", "{dir}/tmux.sock", "refresh-client"});
    support::runTool(redraw.front(), {redraw.begin() + 1, redraw.end()}, environment());
  }

  // Whether the window comes to show the capture as this terminal should.
  bool windowShows(const std::string& capture, std::optional<Placement>& placement, std::string& why) const {
    const std::optional<support::RgbImage> expected = support::readPng(captured(capture));
    if (!expected || expected->width != 320 || expected->height != 200) {
      why = "no 320x200 capture " + capture;
      return false;
    }
    std::optional<support::RgbImage> last;
    const bool shown = eventually(
        [&] {
          last = screenshot();
          if (!last) return false;
          if (form_ != Form::pixels)
            return showsBraille(*last, *expected, 165, 54, form_ == Form::smoothBraille, why);
          placement = findPicture(*last, *expected);
          if (!placement && GetParam().cleanup == tmuxCleanup) redrawTmuxClient();
          return placement.has_value();
        },
        40000ms);
    if (!shown && last) saveForDiagnosis(*last, std::string(GetParam().name) + "-" + capture + ".ppm");
    return shown;
  }

  // The terminal's window, found, with the keyboard, and its shell ready to start the run.
  void openWindow() {
    startTerminal();
    ASSERT_TRUE(eventually(
        [&] {
          const support::ToolResult found = support::runTool(
              "xdotool", {"search", "--onlyvisible", "--pid", std::to_string(terminal_->pid())},
              environment());
          window_ = found.standardOutput.substr(0, found.standardOutput.find('\n'));
          return !window_.empty();
        },
        60000ms))
        << "no window; the terminal said: " << terminalLog() << "\n"
        << xvfb_->state();
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file("ready")); }, 60000ms)) << "no shell";
    // The keyboard's, and drawn so, before the first screenshot: kitty draws no cursor until
    // it has the focus. Away from Konsole's toolbar, whose button under the pointer lights up.
    xdotool({"mousemove", "--window", window_, "20", "200"});
    xdotool({"windowfocus", "--sync", window_});
  }

  // Starts the run and answers its dialogue, until the two-tone picture's capture is there.
  // The keys wait for the program to have the terminal: a changed screenshot may be a
  // cursor's blink, and keys typed before the program starts are echoed on the shell's screen.
  void runToThePicture() {
    std::ofstream(file("go")).close();
    ASSERT_TRUE(eventually([&] { return terminalIsRaw(); }, 60000ms))
        << "the run never took the terminal; the terminal said: " << terminalLog();
    xdotool({"type", "--delay", "30", "logo"});
    press("Return");
    xdotool({"type", "--delay", "30", "8"});
    press("Return");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(captured("002.png")); }, 60000ms));
  }

  std::vector<std::string> withDir(std::vector<std::string> words) const {
    for (std::string& word : words) {
      if (const std::size_t at = word.find("{dir}"); at != std::string::npos)
        word.replace(at, 5, dir_.path().string());
    }
    return words;
  }

  support::TempDir dir_;
  Form form_ = Form::pixels;
  std::unique_ptr<support::XvfbSession> xvfb_;
  std::unique_ptr<support::ChildProcess> terminal_;
  std::string window_;
};

TEST_P(TerminalEmulator, shows_the_picture_and_the_mosaic_and_leaves_the_terminal_as_it_was) {
  const Emulator& emulator = GetParam();
  ASSERT_NO_FATAL_FAILURE(openWindow());
  const std::optional<support::RgbImage> before = settledScreenshot();
  ASSERT_TRUE(before);
  const bool blinkingBefore = cursorBlinks();
  ASSERT_NO_FATAL_FAILURE(runToThePicture());
  std::optional<Placement> picture;
  std::string why;
  EXPECT_TRUE(windowShows("002.png", picture, why)) << "the two-tone picture: " << why;
  press("a");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(captured("003.png")); }, 60000ms));
  std::optional<Placement> mosaic;
  EXPECT_TRUE(windowShows("003.png", mosaic, why)) << "the finished mosaic: " << why;
  if (form_ == Form::pixels && picture && mosaic) {
    std::printf("%s: the picture at scale %d\n", emulator.name, mosaic->scale);
    EXPECT_EQ(picture->scale, mosaic->scale);
    if (emulator.scale != 0) { EXPECT_EQ(mosaic->scale, emulator.scale); }
  }
  press("b");

  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file("ended")); }, 60000ms))
      << "the run never ended";
  const std::optional<std::string> ended = support::readFile(file("ended"));
  ASSERT_TRUE(ended);
  EXPECT_NE(ended->find("status:0"), std::string::npos) << *ended;
  EXPECT_NE(ended->find("modes:restored"), std::string::npos) << *ended;
  std::optional<support::RgbImage> after;
  const bool asBefore = eventually(
      [&] {
        after = screenshot();
        return after && after->rgb == before->rgb;
      },
      20000ms);
  EXPECT_TRUE(asBefore) << "the terminal does not look as it did before the run";
  EXPECT_EQ(cursorBlinks(), blinkingBefore) << "the cursor blinks as it did before the run";
  if (!asBefore && after) {
    saveForDiagnosis(*before, std::string(emulator.name) + "-before.ppm");
    saveForDiagnosis(*after, std::string(emulator.name) + "-after.ppm");
  }
}

INSTANTIATE_TEST_SUITE_P(Emulators, TerminalEmulator, testing::ValuesIn(emulators), support::nameOfCase);

// xterm gives as its largest sixel image the window's size: a window made larger takes a
// larger picture, asked for again after the resize.
using ResizedTerminal = TerminalEmulator;

TEST_P(ResizedTerminal, draws_the_picture_again_at_the_largest_scale_that_now_fits) {
  ASSERT_NO_FATAL_FAILURE(openWindow());
  const std::optional<support::RgbImage> before = settledScreenshot();
  ASSERT_TRUE(before);
  ASSERT_NO_FATAL_FAILURE(runToThePicture());
  std::optional<Placement> small;
  std::string why;
  ASSERT_TRUE(windowShows("002.png", small, why)) << why;
  EXPECT_EQ(small->scale, 1);

  xdotool({"windowsize", window_, "1000", "750"});
  const std::optional<support::RgbImage> expected = support::readPng(captured("002.png"));
  ASSERT_TRUE(expected);
  std::optional<Placement> large;
  std::optional<support::RgbImage> shot;
  EXPECT_TRUE(eventually(
      [&] {
        shot = screenshot();
        large = shot ? findPicture(*shot, *expected) : std::nullopt;
        return large && large->scale == 3;
      },
      40000ms))
      << "the picture at scale " << (large ? large->scale : 0);
  if (shot && !(large && large->scale == 3)) saveForDiagnosis(*shot, "resized-002.ppm");
  press("a");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(captured("003.png")); }, 60000ms));
  std::optional<Placement> mosaic;
  EXPECT_TRUE(windowShows("003.png", mosaic, why)) << "the finished mosaic: " << why;
  if (mosaic) { EXPECT_EQ(mosaic->scale, 3); }
  press("b");
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(file("ended")); }, 60000ms));
}

const Emulator smallVt340[] = {
    {"xterm_as_a_vt340_made_larger", xtermAsVt340("12", "60x20"), {}, Form::pixels, 0},
};
INSTANTIATE_TEST_SUITE_P(Emulators, ResizedTerminal, testing::ValuesIn(smallVt340), support::nameOfCase);

}  // namespace
