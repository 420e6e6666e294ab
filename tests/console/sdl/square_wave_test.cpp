// The synthesiser rendered offline: the game's figures, sample by sample.
#include "console/sdl/square_wave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "tests/console/sdl/wave_analysis.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

// Some time after noon, so unit counts are large as in a real game.
// The C library's, as SDL's are.
const Sines kSines{[](double x) { return std::sin(x); }, [](double x) { return std::cos(x); }};

const std::int64_t kNoonUnits = ToneUnitsAt(12h) + 12345;

// Renders everything scheduled, then `tail` samples of silence after it.
std::vector<float> RenderAll(SquareWaveSynth& synth, std::int64_t tail = 2000) {
  std::vector<float> samples(static_cast<std::size_t>(synth.PendingSamples() + tail));
  synth.Render(samples);
  return samples;
}

std::vector<float> RenderFigure(const std::vector<ScheduledTone>& figure, int sample_rate) {
  SquareWaveSynth synth(sample_rate, kSines);
  for (const ScheduledTone& tone : figure) synth.Schedule(tone);
  return RenderAll(synth);
}

std::vector<ScheduledTone> Repeated(int times, std::initializer_list<GameTone> tones) {
  std::vector<ScheduledTone> figure;
  for (int i = 0; i < times; ++i) {
    const std::int64_t start =
        figure.empty() ? kNoonUnits : figure.back().start_units + figure.back().length_units;
    for (const ScheduledTone& tone : Figure(start, tones)) figure.push_back(tone);
  }
  return figure;
}

struct NamedFigure {
  std::string name;
  std::vector<ScheduledTone> tones;
};

std::vector<NamedFigure> GameFigures() {
  return {
      // The call to the keyboard: three short tones with gaps of their length.
      {"call", Repeated(3, {{1500, 0.7}, {30000, 0.7}})},
      {"falling", Repeated(1, {{900, 1.5}, {700, 1.5}, {500, 1.5}, {300, 1.5}, {200, 1.5}})},
      {"rising", Repeated(1, {{200, 1.5}, {300, 1.5}, {500, 1.5}, {700, 1.5}, {900, 1.5}})},
      {"time up", Repeated(3, {{300, 0.5}, {500, 0.5}, {700, 0.5}, {500, 0.5}, {300, 0.5}})},
      {"click", Repeated(1, {{100, 0.1}})},
      {"beep", Repeated(1, {{200, 2}})},
      {"space bar", Repeated(1, {{1000, 5}})},
  };
}

TEST(SquareWave, GameFiguresPlayToTheirSchedule) {
  for (const int rate : {48000, 44100, 22050}) {
    for (const NamedFigure& figure : GameFigures()) {
      SCOPED_TRACE(figure.name + " at " + std::to_string(rate) + " Hz");
      ExpectFigure(RenderFigure(figure.tones, rate), 0, figure.tones, rate);
    }
  }
}

TEST(SquareWave, LongFigureCarriesTheFractionOfASample) {
  // 0.1 tick is 247.16 samples at 48 kHz: rounded tone by tone, two hundred
  // clicks would lose 32 samples.
  std::vector<ScheduledTone> figure;
  for (int i = 0; i < 100; ++i) {
    const auto tail = static_cast<std::int64_t>(figure.size()) * 3;
    for (const ScheduledTone& tone : Figure(kNoonUnits + tail, {{100, 0.1}, {200, 0.1}}))
      figure.push_back(tone);
  }
  constexpr int kRate = 48000;
  const std::vector<float> samples = RenderFigure(figure, kRate);
  const std::vector<SampleRun> runs = SoundRuns(samples);
  ASSERT_EQ(runs.size(), 1u);
  const double exact =
      200 * 3.0 / kToneUnitsPerTick * kRate * kTicksPerSecondDen / kTicksPerSecondNum;
  EXPECT_NEAR(static_cast<double>(runs[0].end - runs[0].begin), exact, 1.0);
  ExpectFigure(samples, 0, figure, kRate);
}

TEST(SquareWave, TonesAboveHearingAreSilenceOfTheirLength) {
  struct Case {
    int rate;
    int frequency_hz;
    bool audible;
  };
  const Case cases[] = {
      {48000, 30000, false}, {48000, 32767, false}, {48000, 24000, false},  // Nyquist
      {48000, 20000, false},                                                // the limit of hearing
      {44100, 22050, false}, {22050, 11025, false}, {22050, 15000, false},
      {48000, 15000, true},  {44100, 19000, true},  {22050, 11000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frequency_hz) + " Hz at " + std::to_string(c.rate));
    // The audible tones around it start and stop exactly on its edges.
    const auto figure = Repeated(1, {{1000, 0.5}, {c.frequency_hz, 0.7}, {1000, 0.5}});
    const std::vector<float> samples = RenderFigure(figure, c.rate);
    if (c.audible) {
      // Too close to Nyquist to measure by zero crossings: heard, and that is all.
      EXPECT_EQ(SoundRuns(samples).size(), 1u);
    } else {
      ExpectFigure(samples, 0, figure, c.rate);
    }
  }
}

// |DFT| of `samples` at `hz`, over a window of whole cycles.
double Magnitude(std::span<const float> samples, double hz, int rate) {
  std::complex<double> sum;
  for (std::size_t n = 0; n < samples.size(); ++n)
    sum += static_cast<double>(samples[n]) *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(n) / rate);
  return std::abs(sum);
}

TEST(SquareWave, HighTonesHaveNoAliases) {
  constexpr int kRate = 48000;
  constexpr int kHz = 3100;
  const std::vector<float> samples = RenderFigure(Repeated(1, {{kHz, 18}}), kRate);
  // A tenth of a second from the middle: every frequency below is a whole
  // number of cycles in it.
  const std::span<const float> window = std::span(samples).subspan(20000, kRate / 10);
  const double fundamental = Magnitude(window, kHz, kRate);
  ASSERT_GT(fundamental, 0);
  // The odd harmonics below 20 kHz are there, at 1/k of the fundamental.
  EXPECT_NEAR(Magnitude(window, 3 * kHz, kRate) / fundamental, 1.0 / 3, 0.005);
  EXPECT_NEAR(Magnitude(window, 5 * kHz, kRate) / fundamental, 1.0 / 5, 0.005);
  // Harmonics 7 to 15 of a naive square wave: 21700 Hz, and folded back from
  // above Nyquist 20100, 13900, 7700 and 1500 Hz.
  for (const double hz :
       {7.0 * kHz, kRate - 9.0 * kHz, 11.0 * kHz - kRate, 13.0 * kHz - kRate, 15.0 * kHz - kRate}) {
    EXPECT_LT(Magnitude(window, std::abs(hz), kRate) / fundamental, 1e-4) << hz << " Hz";
  }
}

TEST(SquareWave, ToneAfterSilenceStartsAtOnce) {
  SquareWaveSynth synth(48000, kSines);
  std::vector<float> silence(1000, 1.0f);
  synth.Render(silence);
  EXPECT_EQ(SoundRuns(silence).size(), 0u);
  // The queue was idle: the tone starts at "now", long after anything played.
  const auto figure = Repeated(1, {{500, 0.5}, {700, 0.5}});
  for (const ScheduledTone& tone : figure) synth.Schedule(tone);
  ExpectFigure(RenderAll(synth), 0, figure, 48000);
}

TEST(SquareWave, ToneThatStartsLaterKeepsItsGapWhileSoundPlays) {
  SquareWaveSynth synth(48000, kSines);
  // The queue ran empty for 24 32nds while the first tone was still sounding.
  const std::vector<ScheduledTone> tones{{500, kNoonUnits, 16}, {700, kNoonUnits + 40, 16}};
  for (const ScheduledTone& tone : tones) synth.Schedule(tone);
  const std::vector<float> samples = RenderAll(synth);
  EXPECT_EQ(SoundRuns(samples).size(), 2u);
  ExpectFigure(samples, 0, tones, 48000);
}

TEST(SquareWave, ClearSilencesAtOnceAndForgetsTheSchedule) {
  SquareWaveSynth synth(48000, kSines);
  for (const ScheduledTone& tone : Repeated(1, {{300, 5}, {400, 5}})) synth.Schedule(tone);
  std::vector<float> start(100);
  synth.Render(start);
  EXPECT_EQ(SoundRuns(start), (std::vector<SampleRun>{{0, 100}}));
  synth.Clear();
  EXPECT_TRUE(synth.Idle());
  EXPECT_EQ(synth.PendingSamples(), 0);
  std::vector<float> after(5000, 1.0f);
  synth.Render(after);
  EXPECT_TRUE(SoundRuns(after).empty());
  // What comes next is a new start, not the rest of the forgotten schedule.
  const auto figure = Repeated(1, {{900, 0.7}});
  synth.Schedule(figure[0]);
  ExpectFigure(RenderAll(synth), 0, figure, 48000);
}

}  // namespace
}  // namespace console
