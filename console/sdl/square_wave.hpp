// The tone schedule turned into samples: band-limited square waves, like a PC
// speaker, with no device behind it, so the sound can be rendered offline.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "console/devices.hpp"

namespace console {

// Loudness of a tone: the square wave's level, of a full scale of 1.
inline constexpr float kToneLevel = 0.25f;
// Harmonics at or above this are left out: nobody hears them, and they would
// fold back below the Nyquist frequency as audible aliases.
inline constexpr int kHighestHarmonicHz = 20000;

// The sample at which 32nd `unit` of console time begins, counting from unit 0.
// Tone lengths are differences of these, so no fraction of a sample is lost.
std::int64_t SampleAtUnit(std::int64_t unit, int sample_rate);

// The sine and cosine the synth computes with. The program takes the sound
// library's own (SDL_sin, SDL_cos), so that it need not map the maths library
// at every start for a sound it may never play.
struct Sines {
  double (*sin)(double);
  double (*cos)(double);
};

// Plays the tone schedule sample by sample. Tones that follow on from the one
// before play back to back, with the wave's phase running on; a tone that
// starts later keeps its gap of silence when sound is still to be played, and
// starts at once when everything has been played.
class SquareWaveSynth {
 public:
  SquareWaveSynth(int sample_rate, Sines sines) : sample_rate_(sample_rate), sines_(sines) {}

  int SampleRate() const { return sample_rate_; }
  // A tone joins the end of the schedule.
  void Schedule(const ScheduledTone& tone);
  // Forgets every scheduled tone; the next sample is silence.
  void Clear();
  // Writes the next samples, silence once the schedule has been played.
  void Render(std::span<float> out);
  // Samples still to come from the schedule.
  std::int64_t PendingSamples() const;
  bool Idle() const { return segments_.empty(); }

 private:
  // A stretch of one frequency; 0 Hz is silence.
  struct Segment {
    int frequency_hz;
    std::int64_t samples;
  };

  void RenderSegment(const Segment& segment, std::span<float> out);

  int sample_rate_;
  Sines sines_;
  std::deque<Segment> segments_;
  std::int64_t last_end_units_ = 0;  // end of the last scheduled tone, when not idle
  double phase_ = 0;                 // in cycles, at the middle of the next sample
  bool sounding_ = false;
};

}  // namespace console
