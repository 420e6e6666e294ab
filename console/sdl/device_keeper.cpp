#include "console/sdl/device_keeper.hpp"

namespace console {

bool KeeperDue(const KeeperState& state) {
  return state.quitting || state.device == DeviceState::kOpening ||
         (state.device == DeviceState::kOpen && (state.idle || state.lost));
}

namespace {

// No SDL, or the device is gone or would not open. Unless `for_good`, the
// next tone tries again, up to a limit.
KeeperStep Fail(KeeperState state, bool for_good) {
  ++state.failures;
  state.device = for_good || state.failures >= kFailuresBeforeSilence ? DeviceState::kSilent
                                                                      : DeviceState::kClosed;
  return {state, KeeperAction::kDropSchedule};
}

// The keeper's turn: close an idle or lost device (or any, when quitting),
// open one for waiting tones, or end.
KeeperStep KeeperTurn(KeeperState state, bool tones_waiting) {
  if (!KeeperDue(state)) return {state};
  if (state.device == DeviceState::kOpen) {
    // A tone that came just as the second of silence ran out keeps the device.
    if (!state.quitting && !state.lost && tones_waiting) {
      state.idle = false;
      return {state};
    }
    state.device = DeviceState::kClosing;
    return {state, KeeperAction::kCloseDevice};
  }
  if (state.quitting) {
    state.device = DeviceState::kSilent;
    return {state, KeeperAction::kEnd};
  }
  return {state, KeeperAction::kOpenDevice};
}

}  // namespace

KeeperStep NextKeeperStep(KeeperState state, KeeperEvent event, bool tones_waiting) {
  switch (event) {
    case KeeperEvent::kNoLibrary:
      return Fail(state, true);
    case KeeperEvent::kTone:
      if (state.device == DeviceState::kSilent) return {state, KeeperAction::kIgnoreTone};
      if (state.device != DeviceState::kClosed) return {state};
      state.device = DeviceState::kOpening;
      return {state, KeeperAction::kWakeKeeper};
    case KeeperEvent::kIdleSecond:
      // Once idle, new tones wait for the device that opens after this one.
      if (state.idle || tones_waiting) return {state};
      state.idle = true;
      return {state, KeeperAction::kWakeKeeper};
    case KeeperEvent::kDeviceLost:
      if (state.lost) return {state};
      state.lost = true;
      return {state, KeeperAction::kWakeKeeper};
    case KeeperEvent::kQuit:
      state.quitting = true;
      return {state, KeeperAction::kWakeKeeper};
    case KeeperEvent::kKeeperTurn:
      return KeeperTurn(state, tones_waiting);
    case KeeperEvent::kOpened:
      ++state.opens;
      state.device = DeviceState::kOpen;
      state.idle = state.lost = false;
      return {state, KeeperAction::kStartDevice};
    case KeeperEvent::kOpenFailed:
      // A machine that never had a device will not have one at the next tone.
      return Fail(state, state.opens == 0);
    case KeeperEvent::kClosed: {
      const bool lost = state.lost;
      state.idle = state.lost = false;
      state.device = DeviceState::kClosed;
      if (lost) return Fail(state, false);
      // Tones that came while it closed open it again.
      if (!state.quitting && tones_waiting) state.device = DeviceState::kOpening;
      return {state};
    }
  }
  return {state};
}

}  // namespace console
