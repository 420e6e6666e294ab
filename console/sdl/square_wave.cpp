#include "console/sdl/square_wave.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/clock.hpp"

namespace console {
namespace {

// Unit counts times sample rates outgrow 64 bits after some days of console time.
__extension__ using Wide = __int128;

// How many odd harmonics of `frequency_hz` lie below both the limit of
// hearing and the Nyquist frequency; none for a tone above hearing.
int OddHarmonics(int frequency_hz, int sample_rate) {
  if (frequency_hz <= 0) return 0;
  const int limit_hz = std::min(kHighestHarmonicHz, sample_rate / 2);
  const int highest = (limit_hz - 1) / frequency_hz;  // highest k with k * f < limit
  return (highest + 1) / 2;
}

// The square wave's Fourier series up to its first `harmonics` odd terms, at
// `phase` cycles: (4 / pi) * sum of sin(k * theta) / k over odd k. The sines of
// the odd multiples come from the recurrence
// sin((k + 2) theta) = 2 cos(2 theta) sin(k theta) - sin((k - 2) theta).
double BandLimitedSquare(double phase, int harmonics, const Sines& sines) {
  const double theta = 2 * std::numbers::pi * phase;
  const double twice_cos = 2 * sines.cos(2 * theta);
  double previous = -sines.sin(theta);  // sin(-theta)
  double current = -previous;           // sin(theta)
  double sum = 0;
  for (int i = 0; i < harmonics; ++i) {
    sum += current / (2 * i + 1);
    const double next = twice_cos * current - previous;
    previous = current;
    current = next;
  }
  return 4 / std::numbers::pi * sum;
}

}  // namespace

std::int64_t SampleAtUnit(std::int64_t unit, int sample_rate) {
  return static_cast<std::int64_t>(Wide{unit} * sample_rate * kTicksPerSecondDen /
                                   (Wide{kToneUnitsPerTick} * kTicksPerSecondNum));
}

void SquareWaveSynth::Schedule(const ScheduledTone& tone) {
  const std::int64_t end_units = tone.start_units + tone.length_units;
  if (!Idle() && tone.start_units > last_end_units_) {
    segments_.push_back({0, SampleAtUnit(tone.start_units, sample_rate_) -
                                SampleAtUnit(last_end_units_, sample_rate_)});
  }
  segments_.push_back({tone.frequency_hz, SampleAtUnit(end_units, sample_rate_) -
                                              SampleAtUnit(tone.start_units, sample_rate_)});
  last_end_units_ = end_units;
}

void SquareWaveSynth::Clear() {
  segments_.clear();
  sounding_ = false;
}

std::int64_t SquareWaveSynth::PendingSamples() const {
  std::int64_t samples = 0;
  for (const Segment& segment : segments_) samples += segment.samples;
  return samples;
}

void SquareWaveSynth::Render(std::span<float> out) {
  while (!out.empty() && !segments_.empty()) {
    Segment& segment = segments_.front();
    const auto count =
        static_cast<std::size_t>(std::min(segment.samples, static_cast<std::int64_t>(out.size())));
    RenderSegment(segment, out.first(count));
    out = out.subspan(count);
    segment.samples -= static_cast<std::int64_t>(count);
    if (segment.samples == 0) segments_.pop_front();
  }
  if (!out.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    sounding_ = false;
  }
}

void SquareWaveSynth::RenderSegment(const Segment& segment, std::span<float> out) {
  const int harmonics = OddHarmonics(segment.frequency_hz, sample_rate_);
  if (harmonics == 0) {
    std::fill(out.begin(), out.end(), 0.0f);
    sounding_ = false;
    return;
  }
  const double step = static_cast<double>(segment.frequency_hz) / sample_rate_;
  // Sound that begins after silence starts its wave afresh; sound that goes
  // on keeps its phase, so a change of tone makes no click.
  if (!sounding_) phase_ = step / 2;
  sounding_ = true;
  for (float& sample : out) {
    sample = static_cast<float>(kToneLevel * BandLimitedSquare(phase_, harmonics, sines_));
    phase_ += step;
    phase_ -= std::floor(phase_);
  }
}

}  // namespace console
