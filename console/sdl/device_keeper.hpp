// What the sound's keeper does with the audio device, as a pure state
// machine: the sink feeds it what happens (a tone played, a second of
// silence, a device lost or opened) and carries out the action it gives,
// so that every transition can be tested without a driver.
#pragma once

namespace console {

// A device that is lost (or fails to open again) is tried again at the next
// tone, a headset pulled out giving way to the speakers; after this many
// failures the sink stays silent, rather than open a broken device for every
// tone.
constexpr int kFailuresBeforeSilence = 3;

enum class DeviceState {
  kOpen,
  kClosing,  // silent for a second, or lost
  kClosed,   // until the next tone
  kOpening,  // SDL loading at first, or a tone came while closed; tones play
             // once the device is open
  kSilent,   // closed for good: released, no SDL or no device at all, or too
             // many failures
};

struct KeeperState {
  DeviceState device = DeviceState::kOpening;
  int opens = 0;      // devices opened, the first included
  int failures = 0;   // devices lost or not opened, or no SDL
  bool idle = false;  // silent for a second: the audio thread takes no more tones
  bool lost = false;  // the open device has gone
  bool quitting = false;

  bool operator==(const KeeperState&) const = default;
};

enum class KeeperEvent {
  kNoLibrary,   // the keeper found no SDL to load
  kTone,        // the game played a tone
  kIdleSecond,  // the audio thread: a second of silence after the schedule
  kDeviceLost,  // the audio thread: the device has gone
  kQuit,        // the sink is released
  kKeeperTurn,  // the keeper wakes with work due
  kOpened,      // the keeper opened the device
  kOpenFailed,  // the keeper found no device, or it would not open
  kClosed,      // the keeper closed the device and quit SDL's audio
};

enum class KeeperAction {
  kNone,
  kIgnoreTone,    // silent: the tone is not kept
  kWakeKeeper,    // work is due for the keeper
  kOpenDevice,    // start SDL's audio and open a paused device
  kStartDevice,   // let the open device's audio thread run
  kCloseDevice,   // close the device and quit SDL's audio
  kDropSchedule,  // what was left of the schedule is not played late elsewhere
  kEnd,           // the keeper's work is over
};

struct KeeperStep {
  KeeperState state;
  KeeperAction action = KeeperAction::kNone;

  bool operator==(const KeeperStep&) const = default;
};

// Whether the keeper has work: it sleeps until then.
bool KeeperDue(const KeeperState& state);

// The state after `event` and what is to be done about it. `tones_waiting`:
// tones have been handed over that the audio thread has not taken.
KeeperStep NextKeeperStep(KeeperState state, KeeperEvent event, bool tones_waiting);

}  // namespace console
