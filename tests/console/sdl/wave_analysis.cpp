/*
 * Checks rendered audio against the schedule it came from. The scheduled tones are first turned
 * into sample positions, and the sound found in the samples must cover exactly those stretches.
 * Only then are zero crossings taken inside them, to compare the wave's phase over each whole
 * stretch and the frequency of each audible tone with the schedule. The order matters, because the
 * later measurements index the samples by positions that the earlier checks have confirmed.
 */
#include "tests/console/sdl/wave_analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "console/clock.hpp"

namespace console {
namespace {

// Where 32nd `unit` of console time falls, in samples, with its fraction.
long double ExactSample(std::int64_t unit, int sample_rate) {
  return static_cast<long double>(unit) * sample_rate * kTicksPerSecondDen /
         (static_cast<long double>(kToneUnitsPerTick) * kTicksPerSecondNum);
}

// Both limits are exclusive: at 48000 Hz a tone of 20000 Hz already counts as silence, and at
// 22050 Hz the limit is 11025.
bool Audible(int frequency_hz, int sample_rate) {
  return frequency_hz < std::min(20000, sample_rate / 2);
}

// A tone's place in the rendered samples.
struct PlacedTone {
  int frequency_hz;
  SampleRun run;
};

// Needs at least one tone. Each edge is rounded down from its own exact time, never from the
// previous edge, so errors do not add up. With tones of 247.16 samples starting on a whole sample,
// the edges are 0, 247, 494 and so on to 1482 and 1730: the seventh tone gets 248 samples.
std::vector<PlacedTone> Place(const std::vector<ScheduledTone>& figure, std::int64_t origin,
                              int sample_rate) {
  const auto first = std::floor(ExactSample(figure.front().start_units, sample_rate));
  const auto at = [&](std::int64_t unit) {
    return origin + static_cast<std::int64_t>(std::floor(ExactSample(unit, sample_rate)) - first);
  };
  std::vector<PlacedTone> placed;
  for (const ScheduledTone& tone : figure) {
    placed.push_back(
        {tone.frequency_hz, {at(tone.start_units), at(tone.start_units + tone.length_units)}});
  }
  return placed;
}

// Sound runs the placed tones make: audible tones back to back join up.
std::vector<SampleRun> ExpectedRuns(const std::vector<PlacedTone>& placed, int sample_rate) {
  std::vector<SampleRun> runs;
  for (const PlacedTone& tone : placed) {
    if (!Audible(tone.frequency_hz, sample_rate)) continue;
    // Exact equality works because adjoining tones compute their shared edge from the same unit. A
    // gap or a skipped inaudible tone leaves the edges apart and starts a new run.
    if (!runs.empty() && runs.back().end == tone.run.begin) {
      runs.back().end = tone.run.end;
    } else {
      runs.push_back(tone.run);
    }
  }
  return runs;
}

// Sign changes inside `run`, as positions in sample time: sample n stands for
// the moment n + 0.5, and the crossing is interpolated between two samples.
std::vector<double> ZeroCrossings(std::span<const float> samples, SampleRun run) {
  std::vector<double> crossings;
  for (auto n = run.begin; n + 1 < run.end; ++n) {
    const double a = samples[n];
    const double b = samples[n + 1];
    // Zero counts as positive, so a wave that lands on zero is counted once, and a - b cannot be 0
    // here. Values 0.2 and -0.2 at samples 10 and 11 give 10 + 0.5 + 0.5 = 11.0.
    if ((a < 0) != (b < 0)) crossings.push_back(static_cast<double>(n) + 0.5 + a / (a - b));
  }
  return crossings;
}

// Cycles the schedule says the wave has run from `from` to moment `x`.
double ScheduledCycles(const std::vector<PlacedTone>& placed, std::int64_t from, double x,
                       int sample_rate) {
  double cycles = 0;
  for (const PlacedTone& tone : placed) {
    // Each tone is clipped to the span from `from` to `x`; tones wholly outside it end up with end
    // <= begin and add nothing.
    const double begin = static_cast<double>(std::max(tone.run.begin, from));
    const double end = std::min(static_cast<double>(tone.run.end), x);
    if (end > begin) cycles += (end - begin) * tone.frequency_hz / sample_rate;
  }
  return cycles;
}

void ExpectPhaseRunsOn(std::span<const float> samples, SampleRun run,
                       const std::vector<PlacedTone>& placed, int sample_rate) {
  // Sound starts at phase 0, so crossing k comes after k half cycles.
  const std::vector<double> crossings = ZeroCrossings(samples, run);
  double worst = 0;
  std::size_t worst_at = 0;
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    // The index k counts from 0, hence k + 1. One missing or extra crossing puts the later ones
    // half a cycle off, far beyond the tolerance of 0.03.
    const double off = std::abs(ScheduledCycles(placed, run.begin, crossings[k], sample_rate) -
                                static_cast<double>(k + 1) / 2.0);
    if (off > worst) {
      worst = off;
      worst_at = k;
    }
  }
  EXPECT_LT(worst, 0.03) << "cycles off at crossing " << worst_at + 1 << " of the sound from "
                         << run.begin;
}

void ExpectFrequency(std::span<const float> samples, const PlacedTone& tone, int sample_rate) {
  std::vector<double> inside = ZeroCrossings(samples, tone.run);
  if (inside.size() < 3) return;  // too short to measure alone; the phase check covers it
  const double half_cycles = static_cast<double>(inside.size() - 1);
  // Eleven crossings enclose ten half cycles. If they span 240 samples at 48000 Hz, that is 5 *
  // 48000 / 240 = 1000 Hz.
  const double measured_hz = half_cycles / 2 * sample_rate / (inside.back() - inside.front());
  EXPECT_NEAR(measured_hz, tone.frequency_hz, tone.frequency_hz * 0.005)
      << "tone from sample " << tone.run.begin;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup and uses it to show runs in failure messages.
void PrintTo(const SampleRun& run, std::ostream* os) {
  *os << "[" << run.begin << ", " << run.end << ")";
}

// Takes the floats in the machine's own byte order. An incomplete last sample is dropped, and a
// file that cannot be opened gives an empty vector.
std::vector<float> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
  return samples;
}

std::vector<SampleRun> SoundRuns(std::span<const float> samples) {
  std::vector<SampleRun> runs;
  for (std::int64_t n = 0; n < static_cast<std::int64_t>(samples.size()); ++n) {
    if (samples[n] == 0) continue;
    // A wave may pass through zero right on a sample; silence is longer.
    if (!runs.empty() && runs.back().end >= n - 1) {
      // With sound up to sample 4 the run ends at 5. Sound at 6 still joins it across one zero,
      // but sound at 7 begins a new run.
      runs.back().end = n + 1;
    } else {
      runs.push_back({n, n + 1});
    }
  }
  return runs;
}

std::vector<ScheduledTone> Figure(std::int64_t start_units, std::initializer_list<GameTone> tones) {
  std::vector<ScheduledTone> figure;
  for (const GameTone& tone : tones) {
    // 0.7 tick is 22.4 units and becomes 22; the minimum of 1 keeps a very short tone from
    // vanishing. The next start advances by the rounded length, so no gap or overlap arises.
    const auto length = std::max<std::int64_t>(1, std::llround(tone.ticks * kToneUnitsPerTick));
    figure.push_back({tone.frequency_hz, start_units, length});
    start_units += length;
  }
  return figure;
}

void ExpectFigure(std::span<const float> samples, std::int64_t origin,
                  const std::vector<ScheduledTone>& figure, int sample_rate) {
  const std::vector<PlacedTone> placed = Place(figure, origin, sample_rate);
  // Also guards the indexing below. A failed ASSERT leaves only this function, so the calling test
  // carries on.
  ASSERT_LE(placed.back().run.end, static_cast<std::int64_t>(samples.size()));

  const std::vector<SampleRun> runs = SoundRuns(samples);
  ASSERT_EQ(runs, ExpectedRuns(placed, sample_rate));
  for (const SampleRun& run : runs) ExpectPhaseRunsOn(samples, run, placed, sample_rate);
  for (const PlacedTone& tone : placed) {
    if (Audible(tone.frequency_hz, sample_rate)) ExpectFrequency(samples, tone, sample_rate);
  }

  float peak = 0;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  // A figure without audible tones has no level to check.
  if (!runs.empty()) {
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 0.35f);
  }
}

}  // namespace console
