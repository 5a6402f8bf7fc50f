// Whole runs of the real binary through the headless host: the dialogue with its replies
// asked again, the kit's start failures, the break, and the end of the key script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture_files.h"
#include "support/dialogue_screen.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"

namespace {

using support::namePrompt;
using support::qualityPrompt;
using support::withIntroduction;

// The rows of a captured text screen of this run.
std::vector<std::string> screenRows(const support::TempDir& capture, const std::string& name) {
  // The qualified name is needed: a plain screenRows would find this two-argument helper instead
  // of the support function that takes one path.
  return support::screenRows(capture / name);
}

// Runs the binary on a script of keys. The capture folder is also the working directory, so a
// typed name such as "pic" is looked up in a fresh folder that holds no picture.
support::RunResult runHeadless(const support::TempDir& capture, const std::string& keys,
                               std::vector<std::string> extra = {}) {
  std::vector<std::string> arguments = {"--headless", "--capture", capture.path().string()};
  // Extra arguments follow the fixed ones, so the value after --capture stays next to its option.
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  support::RunRequest request;
  request.arguments = arguments;
  request.input = keys;
  request.workingDirectory = capture.path();
  // Bounds a run that would otherwise wait forever for a key.
  request.timeLimit = std::chrono::seconds(30);
  return support::runMosaiko(request);
}

TEST(DialogueRun, asks_again_after_each_unusable_reply) {
  support::TempDir capture;
  // The comma spoils the first name, and "pic" is taken. For the quality, 40000 exceeds the 16-bit
  // maximum of 32767, 5.5% puts a fraction before the integer sign, and the empty line is refused
  // without a message of its own. The final 3 is accepted.
  const auto run = runHeadless(capture, "a,b\npic\n40000\n5.5%\n\n3\n");
  EXPECT_EQ(run.exitStatus, 0);
  // Both questions were answered in the end, so the run got as far as looking for the picture,
  // which is not in the folder.
  EXPECT_EQ(run.standardOutput, "File does not exist\n");
  EXPECT_EQ(run.standardError, "");
  // 001 is the console as the 320x200 mode replaced it.
  EXPECT_EQ(screenRows(capture, "001.txt"), withIntroduction({
                                                namePrompt + "a,b",
                                                "",
                                                "Redo from start",
                                                namePrompt + "pic",
                                                qualityPrompt + "40000",
                                                "",
                                                "Overflow",
                                                "Redo from start",
                                                qualityPrompt + "5.5%",
                                                "",
                                                "Type mismatch",
                                                "Redo from start",
                                                qualityPrompt,
                                                "",
                                                "Redo from start",
                                                qualityPrompt + "3",
                                            }));
  const auto graphics = support::readPng(capture / "002.png");
  // Stops the test here if the capture could not be read, because the next lines dereference it.
  ASSERT_TRUE(graphics);
  EXPECT_EQ(graphics->width, 320);
  EXPECT_EQ(graphics->height, 200);
}

TEST(DialogueRun, ends_with_the_kits_error_text_alone_when_it_cannot_start) {
  struct Case {
    const char* machine;
    const char* message;
  };
  // Each machine setting takes away one thing the kit needs at its start: the EMS driver, enough
  // EMS pages, or a 386 processor.
  const Case cases[] = {
      {"no-ems", "No EMM driver detected"},
      {"ems-pages=11", "Not enough free EMS memory"},
      {"cpu=286", "386 or better CPU not found"},
  };
  for (const auto& c : cases) {
    support::TempDir capture;
    // Both replies are valid, so the dialogue completes and only the kit's start can end the run.
    const auto run = runHeadless(capture, "pic\n2\n", {"--machine", c.machine});
    EXPECT_EQ(run.exitStatus, 0) << c.machine;
    // The comparison is exact: the missing pic.bmp is not reported as well, because the run ends
    // before that message.
    EXPECT_EQ(run.standardOutput, std::string(c.message) + "\n") << c.machine;
    // The dialogue was shown, and the 320x200 mode never entered: one capture, of the console.
    EXPECT_EQ(support::captureFiles(capture.path()), (std::vector<std::string>{"001.png", "001.txt"}))
        << c.machine;
    EXPECT_EQ(screenRows(capture, "001.txt"), withIntroduction({namePrompt + "pic", qualityPrompt + "2"}));
  }
}

TEST(DialogueRun, breaks_off_on_ctrl_c_and_waits_for_a_key) {
  support::TempDir capture;
  // The escape \x03 is Ctrl+C and stops before the x, which is no hexadecimal digit. That x is the
  // key that ends the wait.
  const auto run = runHeadless(capture, "abc\x03x");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "");
  // 001 is the key wait, 002 the console as the end step left it.
  const auto expected = withIntroduction({namePrompt + "abc*Break*", "Hit any key to return to system"});
  // The key is not echoed, so the screen reads the same before and after it.
  EXPECT_EQ(screenRows(capture, "001.txt"), expected);
  EXPECT_EQ(screenRows(capture, "002.txt"), expected);
}

TEST(DialogueRun, ends_at_once_when_the_keys_run_out) {
  // The keys end before the name, within it, at the quality question, and after a quality that
  // lacks its Enter. The dialogue is never completed.
  for (const char* keys : {"", "wiz", "wizard\n", "wizard\n1"}) {
    support::TempDir capture;
    const auto run = runHeadless(capture, keys);
    EXPECT_EQ(run.exitStatus, 0) << keys;
    // Waiting for a key that can no longer come would show up here as a timeout.
    EXPECT_FALSE(run.timedOut) << keys;
    EXPECT_EQ(run.standardOutput, "") << keys;
    EXPECT_EQ(support::captureFiles(capture.path()), (std::vector<std::string>{"001.png", "001.txt"}))
        << keys;
  }
}

TEST(DialogueRun, reports_an_illegal_function_call_where_nothing_can_show_the_console) {
  support::RunRequest request;
  request.input = "x";
  // Without --headless and with neither display variable given a value, the program has no X11 or
  // Wayland display to open a window on.
  request.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  const auto run = support::runMosaiko(request);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput,
            "\nIllegal function call in module MOSAIKO  at address 0001:0001\n\n"
            "Hit any key to return to system\n");
  EXPECT_EQ(run.standardError, "");
}

}  // namespace
