/*
 * Checks the decisions about when the audio device is opened, closed or given up, with no SDL,
 * device or thread involved. NextKeeperStep takes a state, an event and whether tones are waiting,
 * and returns the next state and the action to carry out. A tone takes a closed device to opening,
 * the keeper's turn asks for the open, and the result comes back as an event of its own; an idle,
 * lost or quitting device goes through closing in the same way. KeeperDue tells from the state
 * alone whether the keeper has a turn to take.
 */
#include "console/sdl/device_keeper.hpp"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

using Action = KeeperAction;
using Event = KeeperEvent;
using State = DeviceState;

// Each row is a single step from a state written out in full, so rows don't depend on each other
// or on their order. Fields a row leaves out have their defaults, which makes an omission in `to`
// a claim too: a row that starts idle and ends without `.idle` demands that the step cleared it.
TEST(DeviceKeeper, StepsAsTheTableSays) {
  struct Case {
    std::string name;
    KeeperState from;
    Event event;
    // Not part of the state, but told to each step. It decides whether an idle device stays open
    // and whether a device that has closed opens again; it does not hold back the closing of a
    // lost or quitting device.
    bool tones_waiting;
    KeeperState to;
    // What the caller has to do after the step. Opening and closing take time, so the state stays
    // at kOpening or kClosing until kOpened, kOpenFailed or kClosed reports how it went.
    Action action;
  };
  // Two counters decide between trying again and silence. A failed open with opens at 0 is final
  // at once. After an earlier success a failure leads to kClosed, where the next tone may try
  // again, until the third: failures 2 becomes 3 and the state kSilent. A lost device counts in
  // the same way once it has closed. A successful open raises opens from 1 to 2 but leaves
  // failures at 1, so failures add up over the device's life and not in a row.
  const Case cases[] = {
      // The game plays a tone.
      {"a tone opens the closed device",
       {.device = State::kClosed, .opens = 1},
       Event::kTone,
       false,
       {.device = State::kOpening, .opens = 1},
       Action::kWakeKeeper},
      {"a tone to the open device waits for the audio thread",
       {.device = State::kOpen, .opens = 1},
       Event::kTone,
       true,
       {.device = State::kOpen, .opens = 1},
       Action::kNone},
      {"a tone while SDL loads waits for the device",
       {.device = State::kOpening},
       Event::kTone,
       false,
       {.device = State::kOpening},
       Action::kNone},
      {"a tone while the device closes waits for it to close",
       {.device = State::kClosing, .opens = 1, .idle = true},
       Event::kTone,
       false,
       {.device = State::kClosing, .opens = 1, .idle = true},
       Action::kNone},
      {"a silent sink keeps no tone",
       {.device = State::kSilent, .failures = 1},
       Event::kTone,
       false,
       {.device = State::kSilent, .failures = 1},
       Action::kIgnoreTone},

      // The audio thread reports.
      {"a second of silence makes the device idle",
       {.device = State::kOpen, .opens = 1},
       Event::kIdleSecond,
       false,
       {.device = State::kOpen, .opens = 1, .idle = true},
       Action::kWakeKeeper},
      {"a waiting tone keeps the device busy",
       {.device = State::kOpen, .opens = 1},
       Event::kIdleSecond,
       true,
       {.device = State::kOpen, .opens = 1},
       Action::kNone},
      {"idle once",
       {.device = State::kOpen, .opens = 1, .idle = true},
       Event::kIdleSecond,
       false,
       {.device = State::kOpen, .opens = 1, .idle = true},
       Action::kNone},
      {"a lost device is for the keeper",
       {.device = State::kOpen, .opens = 2},
       Event::kDeviceLost,
       true,
       {.device = State::kOpen, .opens = 2, .lost = true},
       Action::kWakeKeeper},
      {"lost once",
       {.device = State::kOpen, .opens = 2, .lost = true},
       Event::kDeviceLost,
       false,
       {.device = State::kOpen, .opens = 2, .lost = true},
       Action::kNone},

      // The keeper's turn.
      {"SDL loaded: the device opens",
       {.device = State::kOpening},
       Event::kKeeperTurn,
       false,
       {.device = State::kOpening},
       Action::kOpenDevice},
      {"the idle device closes",
       {.device = State::kOpen, .opens = 1, .idle = true},
       Event::kKeeperTurn,
       false,
       {.device = State::kClosing, .opens = 1, .idle = true},
       Action::kCloseDevice},
      {"a tone just in time keeps the idle device open",
       {.device = State::kOpen, .opens = 1, .idle = true},
       Event::kKeeperTurn,
       true,
       {.device = State::kOpen, .opens = 1},
       Action::kNone},
      {"the lost device closes, tones or not",
       {.device = State::kOpen, .opens = 1, .lost = true},
       Event::kKeeperTurn,
       true,
       {.device = State::kClosing, .opens = 1, .lost = true},
       Action::kCloseDevice},
      {"quitting closes the open device",
       {.device = State::kOpen, .opens = 1, .quitting = true},
       Event::kKeeperTurn,
       true,
       {.device = State::kClosing, .opens = 1, .quitting = true},
       Action::kCloseDevice},
      {"quitting while opening opens nothing",
       {.device = State::kOpening, .quitting = true},
       Event::kKeeperTurn,
       true,
       {.device = State::kSilent, .quitting = true},
       Action::kEnd},
      {"quitting when closed ends",
       {.device = State::kClosed, .opens = 1, .quitting = true},
       Event::kKeeperTurn,
       false,
       {.device = State::kSilent, .opens = 1, .quitting = true},
       Action::kEnd},
      {"no work for the keeper",
       {.device = State::kClosed, .opens = 1},
       Event::kKeeperTurn,
       false,
       {.device = State::kClosed, .opens = 1},
       Action::kNone},

      // The device opened, or not.
      {"opened",
       {.device = State::kOpening, .opens = 1, .failures = 1},
       Event::kOpened,
       true,
       {.device = State::kOpen, .opens = 2, .failures = 1},
       Action::kStartDevice},
      {"no device at all: silent for good",
       {.device = State::kOpening},
       Event::kOpenFailed,
       true,
       {.device = State::kSilent, .failures = 1},
       Action::kDropSchedule},
      {"a device that opened before is tried at the next tone",
       {.device = State::kOpening, .opens = 1},
       Event::kOpenFailed,
       true,
       {.device = State::kClosed, .opens = 1, .failures = 1},
       Action::kDropSchedule},
      {"the third failure leaves it silent",
       {.device = State::kOpening, .opens = 2, .failures = 2},
       Event::kOpenFailed,
       true,
       {.device = State::kSilent, .opens = 2, .failures = 3},
       Action::kDropSchedule},

      // The device closed.
      {"closed when idle",
       {.device = State::kClosing, .opens = 1, .idle = true},
       Event::kClosed,
       false,
       {.device = State::kClosed, .opens = 1},
       Action::kNone},
      {"tones that came while it closed open it again",
       {.device = State::kClosing, .opens = 1, .idle = true},
       Event::kClosed,
       true,
       {.device = State::kOpening, .opens = 1},
       Action::kNone},
      {"closed to quit",
       {.device = State::kClosing, .opens = 1, .quitting = true},
       Event::kClosed,
       true,
       {.device = State::kClosed, .opens = 1, .quitting = true},
       Action::kNone},
      {"the lost device counts as a failure",
       {.device = State::kClosing, .opens = 1, .lost = true},
       Event::kClosed,
       true,
       {.device = State::kClosed, .opens = 1, .failures = 1},
       Action::kDropSchedule},
      {"the third lost device leaves it silent",
       {.device = State::kClosing, .opens = 3, .failures = 2, .lost = true},
       Event::kClosed,
       true,
       {.device = State::kSilent, .opens = 3, .failures = 3},
       Action::kDropSchedule},

      // Its life.
      {"no SDL: silent for good",
       {.device = State::kOpening},
       Event::kNoLibrary,
       true,
       {.device = State::kSilent, .failures = 1},
       Action::kDropSchedule},
      {"released",
       {.device = State::kOpen, .opens = 1},
       Event::kQuit,
       false,
       {.device = State::kOpen, .opens = 1, .quitting = true},
       Action::kWakeKeeper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeeperStep step = NextKeeperStep(c.from, c.event, c.tones_waiting);
    // The whole state is compared on the next line as well; the device apart makes a failure say
    // at once which state was reached.
    EXPECT_EQ(step.state.device, c.to.device);
    EXPECT_EQ(step.state, c.to);
    EXPECT_EQ(step.action, c.action);
  }
}

// KeeperDue is the condition the keeper sleeps on. Were it true for a state in which a turn
// changes nothing, the keeper would spin; were it false with work left, the device would stay open
// or never open.
TEST(DeviceKeeper, SleepsUntilWorkIsDue) {
  struct Case {
    std::string name;
    // No word on waiting tones here: an idle device is due even if a tone has just come. The turn
    // itself then sees the tone, clears idle and does nothing more, as the table above has it.
    KeeperState state;
    bool due;
  };
  // The flags alone don't decide. Idle stays set while the device closes, so the same flag means
  // due with kOpen and not due with kClosing, where the work is already under way. A silent device
  // is not due until quitting is set, which must wake the keeper so that it can end.
  const Case cases[] = {
      {"SDL to load or a device to open", {.device = State::kOpening}, true},
      {"an open device playing", {.device = State::kOpen, .opens = 1}, false},
      {"an idle device to close", {.device = State::kOpen, .opens = 1, .idle = true}, true},
      {"a lost device to close", {.device = State::kOpen, .opens = 1, .lost = true}, true},
      {"a device being closed", {.device = State::kClosing, .opens = 1, .idle = true}, false},
      {"closed until the next tone", {.device = State::kClosed, .opens = 1}, false},
      {"silent", {.device = State::kSilent, .failures = 1}, false},
      {"released", {.device = State::kSilent, .failures = 1, .quitting = true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeeperDue(c.state), c.due);
  }
}

}  // namespace
}  // namespace console
