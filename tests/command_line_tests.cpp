/*
 * Turns argument lists into host options, machine settings or an early exit, and checks each
 * outcome. Most tests call the parser in process and look at the fields of its result; those at
 * the end start the built program and look at its real exit status and both output streams. A
 * result without an exit status means that the run goes ahead, while 0 (help or version) and 2
 * (refused) both end it before a host is chosen. The tests share no state, so their order does not
 * matter.
 */
#include "hosts/common/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_mosaiko.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The list holds only what follows the program's name, so an empty list stands for a start without
// arguments. It carries views, not copies, so text built at run time must outlive the call.
hosts::CommandLine parse(std::vector<std::string_view> arguments) {
  return hosts::parseCommandLine(arguments);
}

TEST(CommandLine, with_no_options_runs_the_default_host_and_machine) {
  const hosts::CommandLine line = parse({});
  EXPECT_FALSE(line.exitStatus);
  EXPECT_EQ(line.options.kind, hosts::HostKind::automatic);
  EXPECT_FALSE(line.options.captureDir);
  EXPECT_FALSE(line.options.fullscreen);
  EXPECT_EQ(line.options.buildTimeSeconds, 2.0);
  EXPECT_TRUE(line.machine.emsDriver);
  EXPECT_EQ(line.machine.emsPages, pc::Ems::defaultPages);
  EXPECT_EQ(line.machine.processor, 386);
}

TEST(CommandLine, picks_the_host_the_options_ask_for) {
  EXPECT_EQ(parse({"--headless"}).options.kind, hosts::HostKind::headless);
  EXPECT_EQ(parse({"--terminal"}).options.kind, hosts::HostKind::terminal);
}

TEST(CommandLine, reads_the_capture_directory_as_a_separate_or_attached_value) {
  // Paths compare by their text, so neither directory has to exist. An absent value would not
  // equal either path.
  EXPECT_EQ(parse({"--capture", "out/shots"}).options.captureDir, std::filesystem::path("out/shots"));
  EXPECT_EQ(parse({"--capture=x"}).options.captureDir, std::filesystem::path("x"));
}

TEST(CommandLine, combines_options_in_any_order) {
  const hosts::CommandLine line =
      parse({"--fullscreen", "--build-time", "0.5", "--capture", "d", "--headless"});
  ASSERT_FALSE(line.exitStatus);
  EXPECT_TRUE(line.options.fullscreen);
  EXPECT_EQ(line.options.buildTimeSeconds, 0.5);
  EXPECT_EQ(line.options.captureDir, std::filesystem::path("d"));
  EXPECT_EQ(line.options.kind, hosts::HostKind::headless);
}

TEST(CommandLine, accepts_build_times_that_are_non_negative_numbers) {
  // These decimals have exact binary values, so plain equality is enough. 86400 is accepted here
  // and 86401 refused in the next test, which pins the upper bound between them.
  const std::vector<std::pair<std::string_view, double>> cases = {
      {"0", 0.0}, {"2", 2.0}, {"0.25", 0.25}, {"10", 10.0}, {"1e1", 10.0}, {"86400", 86400.0}};
  for (const auto& [text, seconds] : cases) {
    const hosts::CommandLine line = parse({"--build-time", text});
    ASSERT_FALSE(line.exitStatus) << text;
    EXPECT_EQ(line.options.buildTimeSeconds, seconds) << text;
  }
}

TEST(CommandLine, refuses_build_times_that_are_not_non_negative_numbers_with_status_2) {
  // A valid beginning is not enough: "2s" and "1.5.2" must be consumed to the end. "nan" and "inf"
  // are spellings that C's number parsing accepts, "1e400" overflows a double, and " 3" has a
  // leading blank that such parsing would skip.
  for (const std::string_view text :
       {"", "-1", "-0.5", "abc", "2s", "1.5.2", "nan", "inf", "1e400", "86401", " 3"}) {
    const hosts::CommandLine line = parse({"--build-time", text});
    EXPECT_EQ(line.exitStatus, 2) << "'" << text << "'";
    EXPECT_THAT(line.standardError, HasSubstr("Usage: mosaiko")) << text;
  }
}

TEST(CommandLine, refuses_an_option_that_needs_a_value_at_the_end) {
  for (const std::string_view option : {"--capture", "--build-time", "--machine"}) {
    EXPECT_EQ(parse({option}).exitStatus, 2) << option;
  }
}

TEST(CommandLine, refuses_unknown_options_and_stray_arguments_with_the_usage_on_standard_error) {
  // "--headless=yes" is refused although "--headless" is known, because a plain switch takes no
  // attached value.
  for (const std::string_view argument : {"--bogus", "-h", "picture.bmp", "--headless=yes", "--window"}) {
    const hosts::CommandLine line = parse({argument});
    EXPECT_EQ(line.exitStatus, 2) << argument;
    EXPECT_TRUE(line.standardOutput.empty()) << argument;
    EXPECT_THAT(line.standardError, StartsWith("mosaiko: ")) << argument;
    EXPECT_THAT(line.standardError, HasSubstr("Usage: mosaiko")) << argument;
  }
}

TEST(CommandLine, refuses_the_headless_and_terminal_hosts_together) {
  // Each option is accepted alone, so the refusal comes from the pair; the later one does not
  // simply win.
  EXPECT_EQ(parse({"--headless", "--terminal"}).exitStatus, 2);
}

TEST(CommandLine, prints_help_and_version_on_standard_output_with_status_0) {
  const hosts::CommandLine help = parse({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardOutput, hosts::usageText());
  EXPECT_TRUE(help.standardError.empty());

  const hosts::CommandLine version = parse({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // MatchesRegex must match the whole text, so this also demands the closing newline and forbids
  // anything after it.
  EXPECT_THAT(version.standardOutput, ::testing::MatchesRegex("mosaiko [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(CommandLine, lists_every_option_in_the_usage_and_marks_the_test_machine_as_for_testing) {
  const std::string usage = hosts::usageText();
  for (const char* option : {"--headless", "--terminal", "--capture DIR", "--fullscreen",
                             "--build-time SECONDS", "--machine SETTINGS", "--help", "--version"}) {
    EXPECT_THAT(usage, HasSubstr(option));
  }
  EXPECT_THAT(usage, HasSubstr("for testing"));
}

// One settings text and the full machine expected from it. The fields that a text does not mention
// must keep their defaults, so each row also catches a setting that disturbs another.
struct MachineCase {
  std::string_view settings;
  bool emsDriver;
  int emsPages;
  int processor;
  bool joystick;
};

TEST(CommandLine, builds_the_test_machine_from_its_settings_given_separate_or_attached) {
  // "no-ems" removes the driver but leaves the page count alone, whereas "ems-pages=0" keeps the
  // driver with no pages.
  const std::vector<MachineCase> cases = {
      {"no-ems", false, pc::Ems::defaultPages, 386, false},
      {"ems-pages=3", true, 3, 386, false},
      {"ems-pages=0", true, 0, 386, false},
      {"cpu=286", true, pc::Ems::defaultPages, 286, false},
      {"cpu=86", true, pc::Ems::defaultPages, 86, false},
      {"cpu=486", true, pc::Ems::defaultPages, 486, false},
      {"joystick", true, pc::Ems::defaultPages, 386, true},
      {"cpu=186,ems-pages=10,joystick", true, 10, 186, true},
  };
  for (const MachineCase& c : cases) {
    // A named string keeps the characters alive while the parser reads its view. With
    // "cpu=186,ems-pages=10,joystick" the argument has three equals signs: the first ends the
    // option's name, and the others belong to the settings.
    const std::string attached = "--machine=" + std::string(c.settings);
    for (const hosts::CommandLine& line : {parse({"--machine", c.settings}), parse({attached})}) {
      ASSERT_FALSE(line.exitStatus) << c.settings;
      EXPECT_EQ(line.machine.emsDriver, c.emsDriver) << c.settings;
      EXPECT_EQ(line.machine.emsPages, c.emsPages) << c.settings;
      EXPECT_EQ(line.machine.processor, c.processor) << c.settings;
      EXPECT_EQ(line.machine.joystick, c.joystick) << c.settings;
    }
  }
}

TEST(CommandLine, refuses_a_test_machine_it_cannot_build) {
  // A trailing comma leaves an empty setting, which is refused like an empty list. Processor
  // numbers must match whole, so "386x" fails despite its valid beginning.
  for (const std::string_view settings : {"", "ems", "no-ems,", "cpu=", "cpu=8086", "cpu=386x", "cpu=586",
                                          "ems-pages=-1", "ems-pages=2049", "ems-pages", "fast"}) {
    EXPECT_EQ(parse({"--machine", settings}).exitStatus, 2) << "'" << settings << "'";
  }
}

TEST(MosaikoBinary, prints_its_help_and_exits_with_status_0) {
  const support::RunResult run = support::runMosaiko({"--help"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_THAT(run.standardOutput, StartsWith("Usage: mosaiko [OPTION]...\n"));
  // What a user needs to run it: every option, what a value means, every test setting.
  for (const char* words :
       {"--headless", "standard input", "--terminal", "--capture DIR", "NNN.png", "--fullscreen",
        "--build-time SECONDS", "default 2", "--machine SETTINGS", "no-ems", "ems-pages=N",
        "cpu=86|186|286|386|486", "joystick", "--help", "--version"}) {
    EXPECT_THAT(run.standardOutput, HasSubstr(words));
  }
  EXPECT_EQ(run.standardError, "");
}

TEST(MosaikoBinary, prints_its_version_and_exits_with_status_0) {
  const support::RunResult run = support::runMosaiko({"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_THAT(run.standardOutput, StartsWith("mosaiko "));
}

TEST(MosaikoBinary, answers_an_unknown_option_with_the_usage_on_standard_error_and_status_2) {
  const support::RunResult run = support::runMosaiko({"--frobnicate"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  // The message must repeat the offending argument, which the in-process tests do not ask for.
  EXPECT_THAT(run.standardError, HasSubstr("--frobnicate"));
  EXPECT_THAT(run.standardError, HasSubstr("Usage: mosaiko"));
}

}  // namespace
