// What the program's own SDL sink costs, in four parts:
// - how long Open takes, and how long after it the keeper has loaded SDL,
//   started its audio and opened the device;
// - how long a tone takes from Play to the audio callback that first hands
//   its sound to the device, with the device open (a hundred short tones);
// - what an idle sink costs: wake-ups and CPU a second of its threads while
//   the open device plays silence, and after it has closed the device;
// - the first tone after such a close: how long Play takes, how long SDL's
//   audio takes to start and the device to open again, and how late the
//   sound is.
//
//   audio_latency [--driver NAME] [--frames N] [--count N] [--idle-count N]
//                 [--idle-window SECONDS]
//
// --driver sets SDL_AUDIODRIVER (dummy and disk pace their callbacks like a
// real device; disk writes to /dev/null unless SDL_DISKAUDIOFILE says
// otherwise); without it the machine's default device is used. Wake-ups are
// voluntary plus nonvoluntary context switches, CPU is schedstat run time,
// both summed over every thread but this program's main one, which only
// sleeps and measures.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/clock.hpp"
#include "tests/support/proc_threads.hpp"

#ifdef LETTERVLOED_HAVE_SDL2
#include "console/sdl/sdl_audio_sink.hpp"

namespace {

using Sink = console::SdlAudioSink;
using Clock = Sink::Clock;
using Millis = std::chrono::duration<double, std::milli>;
using Seconds = std::chrono::duration<double>;

struct Options {
  int frames = Sink::kDefaultBufferFrames;
  int count = 100;
  int idle_count = 10;
  double idle_window_s = 5;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--driver") {
      setenv("SDL_AUDIODRIVER", value, 1);
      setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);  // for the disk driver
    } else if (name == "--frames") {
      options.frames = std::atoi(value);
    } else if (name == "--count") {
      options.count = std::atoi(value);
    } else if (name == "--idle-count") {
      options.idle_count = std::atoi(value);
    } else if (name == "--idle-window") {
      options.idle_window_s = std::atof(value);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.frames > 0 && options.count > 0 && options.idle_count > 0 &&
         options.idle_window_s > 0;
}

// Every thread of the process but the calling one.
std::map<pid_t, support::ThreadStat> OtherThreads() {
  auto threads = support::ReadThreads(getpid());
  threads.erase(static_cast<pid_t>(syscall(SYS_gettid)));
  return threads;
}

// Wake-ups and CPU a second of the other threads over `window`, counting the
// threads that live through all of it, and which of them woke.
void PrintIdleCost(const char* what, Clock::duration window) {
  const auto before = OtherThreads();
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(window);
  const auto after = OtherThreads();
  const double seconds = Seconds(Clock::now() - from).count();
  std::uint64_t switches = 0;
  std::uint64_t cpu_ns = 0;
  std::string woken;
  for (const auto& [tid, cost] : after) {
    const auto old = before.find(tid);
    if (old == before.end()) continue;
    const std::uint64_t thread_switches = cost.switches - old->second.switches;
    if (thread_switches > 0) woken += " " + cost.name + "=" + std::to_string(thread_switches);
    switches += thread_switches;
    cpu_ns += cost.cpu_ns - old->second.cpu_ns;
  }
  std::printf("  %s: %zu other threads, %.1f wake-ups/s, %.3f%% of a core (over %.2f s)%s%s\n",
              what, after.size(), static_cast<double>(switches) / seconds,
              100.0 * static_cast<double>(cpu_ns) / 1e9 / seconds, seconds,
              woken.empty() ? "" : "; woken:", woken.c_str());
}

class Quantiles {
 public:
  void Add(double value) { values_.push_back(value); }
  void Print(const char* what) {
    std::sort(values_.begin(), values_.end());
    const auto at = [&](double q) {
      return values_[static_cast<std::size_t>(q * static_cast<double>(values_.size() - 1))];
    };
    std::printf("  %s, %zu tones: median %.3f ms, 90%% %.3f ms, worst %.3f ms\n", what,
                values_.size(), at(0.5), at(0.9), values_.back());
  }

 private:
  std::vector<double> values_;
};

// Polls the sink until `done` holds for its device's state, within five
// seconds: the time since `since`, or nothing.
template <typename Done>
std::optional<Clock::duration> Await(const Sink& sink, Clock::time_point since, Done done) {
  while (!done(sink.State())) {
    if (Clock::now() - since > std::chrono::seconds(5)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return Clock::now() - since;
}

bool IsOpen(Sink::DeviceState state) {
  return state == Sink::DeviceState::kOpen;
}

// Tones start after the last has ended, as a new figure does.
class Player {
 public:
  explicit Player(Sink& sink) : sink_(sink) {}

  // Plays a short tone and waits for its sound to reach the callback (and,
  // with `open_ms`, first for the device to open); false when it never does.
  bool PlayOne(Quantiles& play_ms, Quantiles& latency_ms, Quantiles* open_ms = nullptr) {
    const Clock::time_point played = Clock::now();
    sink_.Play({1000, start_units_, 3});
    play_ms.Add(Millis(Clock::now() - played).count());
    start_units_ += 1000;
    if (open_ms != nullptr) {
      const auto opened = Await(sink_, played, IsOpen);
      if (!opened) return false;
      open_ms->Add(Millis(*opened).count());
    }
    while (sink_.LastOnset() < played && Clock::now() - played < std::chrono::seconds(1))
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (sink_.LastOnset() < played) return false;
    latency_ms.Add(Millis(sink_.LastOnset() - played).count());
    return true;
  }

  // Waits until the sink has closed its idle device, noting in `closing_ms`
  // how long closing it took; false when it does not close.
  bool AwaitClosed(Quantiles* closing_ms = nullptr) {
    using State = Sink::DeviceState;
    if (!Await(sink_, Clock::now(), [](State state) { return state != State::kOpen; }))
      return false;
    const auto closed =
        Await(sink_, Clock::now(), [](State state) { return state == State::kClosed; });
    if (!closed) return false;
    if (closing_ms != nullptr) closing_ms->Add(Millis(*closed).count());
    return true;
  }

 private:
  Sink& sink_;
  std::int64_t start_units_ = console::ToneUnitsAt(std::chrono::hours(12));
};

int Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--driver NAME] [--frames N] [--count N] [--idle-count N] "
                 "[--idle-window SECONDS]\n",
                 argv[0]);
    return 2;
  }
  Sink::Options sink_options;
  sink_options.buffer_frames = options.frames;
  const Clock::time_point opening = Clock::now();
  auto sink = Sink::Open(sink_options);
  const Clock::duration open_call = Clock::now() - opening;
  const auto opened = Await(*sink, opening, IsOpen);
  if (!opened) return Fail("no audio device opened (try --driver dummy)");
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  std::printf("driver %s, %d Hz, buffer of %d frames (%.2f ms)\n", driver ? driver : "default",
              sink->SampleRate(), options.frames, 1000.0 * options.frames / sink->SampleRate());
  std::printf(
      "Open call %.3f ms; SDL loaded, its audio started and the device open %.3f ms "
      "after the call began\n",
      Millis(open_call).count(), Millis(*opened).count());
  Player player(*sink);

  // At random moments against the device's buffer rhythm.
  std::mt19937 random(1);
  std::uniform_int_distribution<int> jitter_us(0, 20000);
  Quantiles open_play_ms;
  Quantiles open_latency_ms;
  for (int i = 0; i < options.count; ++i) {
    if (!player.PlayOne(open_play_ms, open_latency_ms)) return Fail("a tone never reached it");
    std::this_thread::sleep_for(std::chrono::milliseconds(20) +
                                std::chrono::microseconds(jitter_us(random)));
  }
  std::printf("Device open:\n");
  open_play_ms.Print("Play call");
  open_latency_ms.Print("Play to first sound in the callback (target: below 30 ms)");

  std::printf("Idle:\n");
  PrintIdleCost("device open, silent", std::chrono::milliseconds(500));
  if (!player.AwaitClosed()) return Fail("the idle device was not closed");
  PrintIdleCost("device closed",
                std::chrono::duration_cast<Clock::duration>(Seconds(options.idle_window_s)));

  Quantiles idle_play_ms;
  Quantiles idle_open_ms;
  Quantiles idle_latency_ms;
  Quantiles closing_ms;
  for (int i = 0; i < options.idle_count; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(jitter_us(random)));
    if (!player.PlayOne(idle_play_ms, idle_latency_ms, &idle_open_ms))
      return Fail("a tone never reached it");
    if (!player.AwaitClosed(&closing_ms)) return Fail("the idle device was not closed");
  }
  std::printf("First tone after the idle close (audio started, device opened again):\n");
  idle_play_ms.Print("Play call");
  idle_open_ms.Print("Play to the device open");
  idle_latency_ms.Print("Play to first sound in the callback");
  closing_ms.Print("Closing the idle device after them (device closed, audio quit)");
  std::printf("opens: %d; a real device adds its own buffering on top: one or two buffers\n",
              sink->Opens());
  sink->Close();
  return 0;
}

#else

int main() {
  std::fprintf(stderr, "built without SDL2: no audio device to measure\n");
  return 1;
}

#endif
