// The seam between the tone queue and whatever makes the tones audible.
#pragma once

#include <cstdint>

namespace console {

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

}  // namespace console
