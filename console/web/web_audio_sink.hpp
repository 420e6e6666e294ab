// Tones through Web Audio: each tone of the schedule is started and stopped
// at its time on the audio clock, as a band-limited square wave. Audio
// starts at the page's first key or tap (browsers allow it only then);
// before that, and with the sound switched off, tones are silent and keep
// their timing, which is the console's.
#pragma once

#include "console/devices.hpp"

namespace console {

class WebAudioSink final : public AudioSink {
 public:
  explicit WebAudioSink(const TimeSource& clock) : clock_(clock) {}
  void Play(const ScheduledTone& tone) override;
  void Stop() override;
  void Close() override {}

 private:
  const TimeSource& clock_;
};

}  // namespace console
