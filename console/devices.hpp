// The seams between the console and the devices under it: whatever shows the
// screen and delivers keys, whatever makes the tones audible, and the clock.
// Only backends, entry points, tests and benchmarks include this header.
#pragma once

#include <cstdint>
#include <optional>

#include "console/clock.hpp"
#include "console/keys.hpp"
#include "console/present.hpp"

namespace console {

// ---- Time ----------------------------------------------------------------
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Console time (see clock.hpp).
  virtual Nanos Now() const = 0;
};

// ---- Terminal ------------------------------------------------------------
// How a wait ended, besides a key or its time.
struct Woken {
  bool repaint = false;  // the device lost what it showed: every cell is presented again
};

// Shows the cells it is handed and delivers keys. What each cell looks like
// at which moment, and when to wake for the next change, the console decides
// (console/present.hpp); a terminal only draws and blocks.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // Enters full-screen mode; Close hands the terminal back as it was.
  virtual void Open() = 0;
  virtual void Close() = 0;

  // True when the display shows attributes the monochrome way.
  virtual bool IsMonochrome() const = 0;

  // How this device shows blinking cells and the cursor.
  virtual PresentStyle Style() const = 0;

  // Draws the cells whose look changed and puts the cursor in place.
  virtual void Present(const FrameUpdate& update) = 0;

  // Moves the keys that have arrived into `keys`, without waiting.
  virtual void PollKeys(KeyBuffer& keys) = 0;

  // Sleeps until a key arrives or console time reaches `until`; without a
  // time, until a key arrives. May return early (a signal, a resize).
  virtual Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) = 0;
};

// ---- Sound ---------------------------------------------------------------
// One tone of the queue's schedule, in 32nds of a clock tick of console time.
struct ScheduledTone {
  int frequency_hz;
  std::int64_t start_units;   // when it starts: the end of the previous tone, or now
  std::int64_t length_units;  // at least 1
  friend bool operator==(const ScheduledTone&, const ScheduledTone&) = default;
};

// Plays the schedule the console decides. It never decides timing and never
// blocks the caller.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // A tone joins the schedule (called in schedule order).
  virtual void Play(const ScheduledTone& tone) = 0;
  // Silence at once and forget every scheduled tone (a zero-length tone, or
  // the program ending on a signal).
  virtual void Stop() = 0;
  // The last scheduled tone has ended: release the device.
  virtual void Close() = 0;
};

// Where there is no sound: the schedule keeps its timing, nothing is heard.
class SilentSink final : public AudioSink {
 public:
  void Play(const ScheduledTone&) override {}
  void Stop() override {}
  void Close() override {}
};

// ---- Installing ----------------------------------------------------------
// The terminal, clock and audio sink the console runs on. Installed once,
// before OpenConsole; they must outlive the console.
struct Devices {
  Terminal& terminal;
  TimeSource& time;
  AudioSink& audio;
};
void InstallDevices(const Devices& devices);

}  // namespace console
