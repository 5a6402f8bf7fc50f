// The real binary in the terminal host at its key waits, on a pseudo-terminal of the test's
// own: a paste whose end never comes still ends a wait, rather than being held without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/eventually.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace {

using support::eventually;

TEST(TerminalKeyWait, takes_a_paste_whose_end_never_comes_for_a_key_press) {
  support::TempDir dir;
  std::filesystem::create_directory(dir / "capture");
  support::PtyRun run(MOSAIKO_BINARY,
                      {"--terminal", "--build-time", "0", "--capture", (dir / "capture").string()}, {},
                      dir.path(), support::PtySize{165, 54, 0, 0});
  ASSERT_TRUE(eventually([&] { return run.output().find("\x1b[c") != std::string::npos; }));
  run.type("\x1b[?62;22c");
  ASSERT_TRUE(eventually([&] { return run.output().find("load...") != std::string::npos; }));
  run.type(std::string(MOSAIKO_SAMPLES_DIR) + "/logo\r8\r");
  const auto captured = [&](const char* name) {
    run.output();
    return std::filesystem::exists(dir / "capture" / name);
  };
  ASSERT_TRUE(eventually([&] { return captured("002.png"); }));
  run.type("\x1b[200~" + std::string(6000, 'x'));
  EXPECT_TRUE(eventually([&] { return captured("003.png"); })) << "the first wait still holds the paste";
}

}  // namespace
