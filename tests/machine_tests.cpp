// The PC's waits, key counting and ways of ending, seen through a scripted host.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "support/scripted_host.h"

namespace {

// Drives the shared pc::machine() against a scripted host to check its key waits, press counting,
// mode changes and ways of ending. A test scripts presses or wake-ups on the host, then makes a
// call that sleeps until one of them satisfies it. Keys sent through press() reach the machine at
// once, so they count as earlier than a wait that follows. SetUp resets the machine before
// attaching the host, so each test starts from the same state.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::resetPcAndKit();
    pc::machine().attach(&host);
  }
  // The machine is used again by the next test while host dies with this fixture, so it must be
  // detached here.
  void TearDown() override { pc::machine().attach(nullptr); }
  static void press(std::optional<pc::Keystroke> key) { pc::machine().keyPressed(key); }
  support::ScriptedHost host;
};

TEST_F(MachineTest, ends_a_key_wait_only_on_a_press_after_it_began) {
  auto& pc = pc::machine();
  press(pc::Keystroke{'a', 0x1E});  // typed before the wait: does not end it
  host.then([] {});                 // a wake-up without a key
  // A press without a keystroke is enough for waitForPress, while readKey sleeps on past it.
  host.press(std::nullopt);         // Shift alone
  pc.waitForPress();
  EXPECT_EQ(host.stepsLeft(), 0u);
  EXPECT_EQ(host.keyWaits, 1);
  // Nothing was read: the early key is still queued.
  EXPECT_EQ(pc.keys().size(), 1);
}

TEST_F(MachineTest, counts_presses_the_host_still_held_as_before_the_wait) {
  host.heldPresses = 2;
  host.press(pc::Keystroke{'x', 0x2D});
  pc::machine().waitForPress();
  EXPECT_EQ(host.stepsLeft(), 0u) << "a press from before the wait ended it";
}

TEST_F(MachineTest, discards_keys_the_host_still_held_when_flushing) {
  press(pc::Keystroke{'a', 0x1E});
  // One key is already queued and one press is still with the host; reading 'x' below shows that
  // neither outlived the flush.
  host.heldPresses = 1;
  pc::machine().flushKeys();
  host.press(pc::Keystroke{'x', 0x2D});
  EXPECT_EQ(pc::machine().readKey().character, 'x');
}

TEST_F(MachineTest, leaves_the_key_that_ended_a_wait_in_the_queue) {
  host.press(pc::Keystroke{'x', 0x2D});
  pc::machine().waitForPress();
  EXPECT_EQ(pc::machine().readKey().character, 'x');
}

TEST_F(MachineTest, reads_keys_sleeping_until_one_comes) {
  host.press(std::nullopt);
  host.press(pc::Keystroke{'q', 0x10});
  EXPECT_EQ(pc::machine().readKey().character, 'q');
}

TEST_F(MachineTest, raises_power_off_from_its_next_call_after_a_close) {
  auto& pc = pc::machine();
  pc.requestPowerOff();
  EXPECT_THROW(pc.screenChanged(), pc::PowerOff);
  // The request stays in force after the first throw, so each later call throws too.
  EXPECT_THROW(pc.readKey(), pc::PowerOff);
  EXPECT_THROW(pc.waitForPress(), pc::PowerOff);
  // Shutting down still works: the display can be restored.
  EXPECT_TRUE(pc.setMode(pc::VideoMode::startupText));
}

TEST_F(MachineTest, turns_an_interrupt_into_ctrl_c_only_during_line_input) {
  auto& pc = pc::machine();
  press(pc::Keystroke{'a', 0x1E});
  pc.setLineInput(true);
  pc.interrupt();
  EXPECT_EQ(pc.readKey(), pc::ctrlC) << "keys typed ahead are discarded";
  pc.setLineInput(false);
  pc.interrupt();
  EXPECT_THROW(pc.readKey(), pc::PowerOff);
}

TEST_F(MachineTest, refuses_a_mode_the_host_cannot_show) {
  host.startupTextOnly = true;
  EXPECT_FALSE(pc::machine().setMode(pc::VideoMode::console));
  EXPECT_EQ(pc::machine().mode(), pc::VideoMode::startupText);
  EXPECT_TRUE(host.modesSeen.empty());
}

TEST_F(MachineTest, clears_the_new_mode_and_tells_the_host_before_the_change) {
  auto& pc = pc::machine();
  pc.setMode(pc::VideoMode::mode13h);
  pc.screen()[100] = 5;
  // Setting the mode already in force still clears the screen, and the host is told again: mode13h
  // stands twice in modesSeen.
  pc.setMode(pc::VideoMode::mode13h);
  EXPECT_EQ(pc.screen()[100], 0);
  pc.setMode(pc::VideoMode::text3);
  EXPECT_EQ(pc.text().rows(), 25);
  pc.setMode(pc::VideoMode::console);
  EXPECT_EQ(pc.text().rows(), 30);
  EXPECT_EQ(host.modesSeen, (std::vector<pc::VideoMode>{pc::VideoMode::mode13h, pc::VideoMode::mode13h,
                                                        pc::VideoMode::text3, pc::VideoMode::console}));
}

TEST_F(MachineTest, counts_every_press_with_or_without_a_keystroke) {
  auto& pc = pc::machine();
  press(std::nullopt);
  press(pc::Keystroke{'a', 0x1E});
  for (int i = 0; i < 20; ++i) press(pc::Keystroke{'b', 0x30});  // more than the queue holds
  // 1 + 1 + 20 presses make 22, including those whose keystroke found the queue full.
  EXPECT_EQ(pc.pressCount(), 22u);
  EXPECT_EQ(pc.keys().size(), pc::KeyQueue::capacity);
}

}  // namespace
