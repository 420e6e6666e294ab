// How long a tone takes from Play to the audio callback that first hands its
// sound to the device. Plays a short tone a hundred times through the
// program's own SDL sink and prints the median and the worst.
//
//   audio_latency [--driver NAME] [--frames N] [--count N]
//
// --driver sets SDL_AUDIODRIVER (dummy and disk pace their callbacks like a
// real device; disk writes to /dev/null unless SDL_DISKAUDIOFILE says
// otherwise); without it the machine's default device is used.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "time_source.hpp"

#ifdef LETTERVLOED_HAVE_SDL2
#include "sdl_audio_sink.hpp"

namespace {

using Clock = console::SdlAudioSink::Clock;
using Millis = std::chrono::duration<double, std::milli>;

struct Options {
  int frames = console::SdlAudioSink::kDefaultBufferFrames;
  int count = 100;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--driver") {
      setenv("SDL_AUDIODRIVER", argv[i + 1], 1);
      setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);  // for the disk driver
    } else if (name == "--frames") {
      options.frames = std::atoi(argv[i + 1]);
    } else if (name == "--count") {
      options.count = std::atoi(argv[i + 1]);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.frames > 0 && options.count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--driver NAME] [--frames N] [--count N]\n", argv[0]);
    return 2;
  }
  auto sink = console::SdlAudioSink::Open(options.frames);
  if (!sink) {
    std::fprintf(stderr, "no audio device opened (try --driver dummy)\n");
    return 1;
  }
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  std::printf("driver %s, %d Hz, buffer of %d frames (%.2f ms)\n", driver ? driver : "default",
              sink->SampleRate(), options.frames, 1000.0 * options.frames / sink->SampleRate());

  // Each tone starts after the last has ended, as a new figure does, at a
  // random moment against the device's buffer rhythm.
  std::mt19937 random(1);
  std::uniform_int_distribution<int> jitter_us(0, 20000);
  std::vector<double> latencies_ms;
  std::int64_t start_units = console::ToneUnitsAt(std::chrono::hours(12));
  for (int i = 0; i < options.count; ++i) {
    const Clock::time_point played = Clock::now();
    sink->Play({1000, start_units, 3});
    while (sink->LastOnset() < played && Clock::now() - played < std::chrono::seconds(1))
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (sink->LastOnset() < played) {
      std::fprintf(stderr, "tone %d never reached the device\n", i);
      return 1;
    }
    latencies_ms.push_back(Millis(sink->LastOnset() - played).count());
    start_units += 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(20) +
                                std::chrono::microseconds(jitter_us(random)));
  }
  sink->Close();

  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto at = [&](double q) {
    return latencies_ms[static_cast<std::size_t>(q * (latencies_ms.size() - 1))];
  };
  std::printf(
      "Play to first sound in the callback, %d tones: median %.2f ms, 90%% %.2f ms, "
      "worst %.2f ms (target: below 30 ms)\n",
      options.count, at(0.5), at(0.9), latencies_ms.back());
  std::printf("a real device adds its own buffering on top: about one or two buffers\n");
  return 0;
}

#else

int main() {
  std::fprintf(stderr, "built without SDL2: no audio device to measure\n");
  return 1;
}

#endif
