// Measuring rendered tones: where the sound is, its zero crossings, and a
// check of a whole figure of tones against its schedule.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "console/devices.hpp"

namespace console {

// A stretch of samples [begin, end).
struct SampleRun {
  std::int64_t begin;
  std::int64_t end;
  friend bool operator==(const SampleRun&, const SampleRun&) = default;
};
void PrintTo(const SampleRun& run, std::ostream* os);

// The samples SDL's disk driver wrote to `path` (a file or a FIFO): mono
// 32-bit floats.
std::vector<float> ReadSamples(const std::string& path);

// The stretches of sound: non-zero samples, with no two zeros in a row.
std::vector<SampleRun> SoundRuns(std::span<const float> samples);

// Tones as the game plays them: a frequency and a duration in clock ticks.
struct GameTone {
  int frequency_hz;
  double ticks;
};
// The tones played back to back from `start_units`, each taken to the
// nearest 32nd of a tick.
std::vector<ScheduledTone> Figure(std::int64_t start_units, std::initializer_list<GameTone> tones);

// Checks `samples`, which hold `figure` from sample `origin` on and silence
// after it, against the figure's schedule at `sample_rate`: sound exactly where
// an audible tone plays and silence elsewhere, to the sample (so every
// fraction of a sample is carried on), the frequency of every tone from its
// zero crossings, a phase that runs on from tone to tone, and a moderate level.
void ExpectFigure(std::span<const float> samples, std::int64_t origin,
                  const std::vector<ScheduledTone>& figure, int sample_rate);

}  // namespace console
