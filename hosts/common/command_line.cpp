/*
 * Turns the arguments into host options and a test machine, or into texts and an exit status; it
 * neither prints nor exits, which is left to the caller. The argc form drops the program name and
 * hands over to the span form, which walks the arguments once, left to right. Values with a syntax
 * of their own go to helpers that return nothing on malformed text, and that becomes a usage
 * error. The first error, --help or --version ends the walk, so nothing after it is looked at.
 */
#include "hosts/common/command_line.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace hosts {
namespace {

// Long enough for any wish to watch; short enough that a pacer's clock arithmetic on it
// cannot overflow.
constexpr double longestBuildTimeSeconds = 86400.0;

std::optional<double> parseBuildTime(std::string_view text) {
  double seconds = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // The whole text must be the number: "2s" stops the conversion before the end and is refused, as
  // is " 2", since from_chars skips no blanks.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  // from_chars also reads "inf" and "nan", so finiteness needs its own test. Both 0 and 86400 are
  // accepted.
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > longestBuildTimeSeconds) { return std::nullopt; }
  return seconds;
}

std::optional<int> parseWholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

CommandLine exitWith(int status, std::string standardOutput, std::string standardError) {
  CommandLine line;
  line.exitStatus = status;
  line.standardOutput = std::move(standardOutput);
  line.standardError = std::move(standardError);
  return line;
}

// The result starts afresh, so options gathered before the error are not in it.
CommandLine usageError(const std::string& complaint) {
  return exitWith(2, "", "mosaiko: " + complaint + "\n" + usageText());
}

}  // namespace

std::string usageText() {
  return "Usage: mosaiko [OPTION]...\n"
         "Redraws a 256-colour picture as a mosaic of 8x8 glyphs.\n"
         "\n"
         "  --headless            show nothing; read the keys from standard input\n"
         "  --terminal            draw in the terminal even where a window system exists\n"
         "  --capture DIR         write the display to DIR/NNN.png (and DIR/NNN.txt for text)\n"
         "                        at each key wait and before each change of display mode\n"
         "  --fullscreen          start fullscreen\n"
         "  --build-time SECONDS  how long showing the mosaic being built takes (default 2;\n"
         "                        0 shows it at full speed)\n"
         "  --machine SETTINGS    for testing: the PC to run on, comma-separated from\n"
         "                        no-ems, ems-pages=N, cpu=86|186|286|386|486, joystick\n"
         "  --help                show this help and exit\n"
         "  --version             show the version and exit\n";
}

// Settings apply in order to a default configuration, so a repeated one overrides the earlier:
// "cpu=286,cpu=386" gives 386. One bad item rejects the whole list.
std::optional<pc::MachineConfig> parseMachineSettings(std::string_view settings) {
  pc::MachineConfig config;
  std::size_t start = 0;
  while (start <= settings.size()) {
    // The last item has no comma after it, so it runs to the end of the text.
    const std::size_t comma = std::min(settings.find(',', start), settings.size());
    const std::string_view item = settings.substr(start, comma - start);
    // In "joystick,cpu=386" (16 characters) start goes 0, 9, 17 and the loop ends. An empty text
    // or a trailing comma still yields one empty item, which is refused below; hence the <= in the
    // loop condition.
    start = comma + 1;
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    // -1 stands for a missing or malformed number; no valid setting is negative.
    const int value =
        equals == std::string_view::npos ? -1 : parseWholeNumber(item.substr(equals + 1)).value_or(-1);
    // The whole item is compared, not its name, so "no-ems=1" is refused.
    if (item == "no-ems") {
      config.emsDriver = false;
    } else if (item == "joystick") {
      config.joystick = true;
    } else if (name == "ems-pages" && value >= 0 && value <= pc::Ems::defaultPages) {
      config.emsPages = value;
    } else if (name == "cpu" &&
               (value == 86 || value == 186 || value == 286 || value == 386 || value == 486)) {
      config.processor = value;
    } else {
      return std::nullopt;
    }
  }
  return config;
}

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool headless = false;
  bool terminal = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    // Both "--capture DIR" and "--capture=DIR".
    std::optional<std::string_view> attached;
    // The split is at the first equals sign, so "--capture=a=b" names the directory "a=b".
    if (const std::size_t equals = option.find('=');
        option.starts_with("--") && equals != std::string_view::npos) {
      attached = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    const bool takesValue = option == "--capture" || option == "--build-time" || option == "--machine";
    if (attached && !takesValue) return usageError("option '" + std::string(option) + "' takes no value");
    std::string_view value;
    if (takesValue) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: "--capture --headless" captures into
        // a directory called "--headless". Advancing i keeps it from being read as an option too.
        value = arguments[++i];
      } else {
        return usageError("option '" + std::string(option) + "' needs a value");
      }
    }

    if (option == "--help") {
      return exitWith(0, usageText(), "");
    } else if (option == "--version") {
      return exitWith(0, "mosaiko " MOSAIKO_VERSION "\n", "");
    } else if (option == "--headless") {
      headless = true;
    } else if (option == "--terminal") {
      terminal = true;
    } else if (option == "--fullscreen") {
      line.options.fullscreen = true;
    } else if (option == "--capture") {
      // Reached by "--capture=" or an empty argument; a value that is absent altogether was
      // refused above.
      if (value.empty()) return usageError("--capture needs a directory");
      line.options.captureDir = std::filesystem::path(value);
    } else if (option == "--build-time") {
      const std::optional<double> seconds = parseBuildTime(value);
      if (!seconds)
        return usageError("--build-time needs a number of seconds from 0 to 86400, not '" +
                          std::string(value) + "'");
      line.options.buildTimeSeconds = *seconds;
    } else if (option == "--machine") {
      const std::optional<pc::MachineConfig> config = parseMachineSettings(value);
      if (!config) return usageError("not a test machine: '" + std::string(value) + "'");
      line.machine = *config;
    } else {
      // The index has not moved here, because only options that take a value advance it, so this
      // is still the unknown argument itself.
      return usageError("unknown option '" + std::string(arguments[i]) + "'");
    }
  }
  // Checked after the walk so that the order of the two does not matter; a --help anywhere among
  // them has already returned. With neither given, the kind keeps its default.
  if (headless && terminal) return usageError("--headless and --terminal exclude each other");
  if (headless) line.options.kind = HostKind::headless;
  if (terminal) line.options.kind = HostKind::terminal;
  return line;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  // Starting at 1 skips the program name. The views point into argv's own strings.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parseCommandLine(arguments);
}

}  // namespace hosts
