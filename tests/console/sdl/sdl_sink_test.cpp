// The program's own audio sink on real SDL drivers: the disk driver writes
// what the device would play into a file; drivers that cannot open stand for
// a machine without sound, libraries that are not SDL for one without SDL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/clock.hpp"
#include "console/sdl/audio_device.hpp"
#include "tests/console/sdl/wave_analysis.hpp"
#include "tests/support/eventually.hpp"
#include "tests/support/proc_threads.hpp"
#ifdef LETTERVLOED_HAVE_SDL2
#include "console/sdl/sdl_audio_sink.hpp"
#endif

namespace console {
namespace {

using namespace std::chrono_literals;

const std::int64_t kStartUnits = ToneUnitsAt(9h);

// Sets environment variables (nullopt: unset) and puts them back afterwards.
class ScopedEnv {
 public:
  using Vars = std::vector<std::pair<std::string, std::optional<std::string>>>;
  explicit ScopedEnv(const Vars& vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      Set(name, value);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  Vars saved_;
};

// SIGINT and SIGTERM at their defaults while it lives, as a shell starts a
// program in the foreground; a background job, say, starts with SIGINT
// ignored. Put back as they were afterwards.
class DefaultStopSignals {
 public:
  DefaultStopSignals() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], &by_default, &saved_[i]);
    }
  }
  ~DefaultStopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  DefaultStopSignals(const DefaultStopSignals&) = delete;
  DefaultStopSignals& operator=(const DefaultStopSignals&) = delete;

  static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

 private:
  std::array<struct sigaction, 2> saved_{};
};

// Everything written to stdout and stderr, by us or by any library, while it
// lives.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {
    std::fflush(nullptr);
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    dup2(fileno(file_), STDOUT_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~CapturedOutput() {
    Restore();
    std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::string Take() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (saved_out_ < 0) return;
    std::fflush(nullptr);
    dup2(saved_out_, STDOUT_FILENO);
    dup2(saved_err_, STDERR_FILENO);
    close(saved_out_);
    close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }
  std::FILE* file_;
  int saved_out_ = -1;
  int saved_err_ = -1;
};

#ifdef LETTERVLOED_TSAN
// ThreadSanitizer starts a thread of its own along with the first thread of
// the program: started here, before any test takes its count of threads.
[[maybe_unused]] const bool kSanitizerThreadStarted = [] {
  std::thread([] {}).join();
  return true;
}();
#endif

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) /
          ("lettervloed-" + std::to_string(getpid()) + "-" + name))
      .string();
}

using support::Eventually;

// A SilentSink, or the device's sink once it has found no device.
bool EndsSilent(const AudioSink& sink) {
#ifdef LETTERVLOED_HAVE_SDL2
  if (const auto* sdl = dynamic_cast<const SdlAudioSink*>(&sink))
    return Eventually([&] { return sdl->Silent(); }) && sdl->Opens() == 0;
#endif
  return dynamic_cast<const SilentSink*>(&sink) != nullptr;
}

// A sink that can only turn silent: it takes two tones and closes, and
// nothing is printed from opening it to its end.
void ExpectSilentAndQuiet(const std::function<std::unique_ptr<AudioSink>()>& open) {
  CapturedOutput output;
  std::unique_ptr<AudioSink> sink = open();
  sink->Play({500, kStartUnits, 10});
  EXPECT_TRUE(EndsSilent(*sink));
  sink->Play({700, kStartUnits + 10, 10});
  sink->Close();
  sink.reset();
  EXPECT_EQ(output.Take(), "");
}

std::set<pid_t> Threads() {
  return support::ThreadIds(getpid());
}

std::set<pid_t> ThreadsSince(const std::set<pid_t>& before) {
  std::set<pid_t> started;
  for (const pid_t task : Threads()) {
    if (!before.contains(task)) started.insert(task);
  }
  return started;
}

// The threads started since `before` once no more than `count` of them are
// left, or after waiting boundedly for that: the kernel lists a thread for a
// moment after it has been joined.
std::set<pid_t> ThreadsLeftSince(const std::set<pid_t>& before, std::size_t count) {
  std::set<pid_t> left;
  Eventually([&] {
    left = ThreadsSince(before);
    return left.size() <= count;
  });
  return left;
}

// Whether SDL's library is in this process, and how many threads it runs
// that were not there `before`.
std::string LoadedState(const std::set<pid_t>& before) {
  std::ifstream maps("/proc/self/maps");
  bool sdl = false;
  for (std::string line; std::getline(maps, line);)
    sdl = sdl || line.find("libSDL2") != std::string::npos;
  return std::string(sdl ? "SDL mapped" : "no SDL") + ", " +
         std::to_string(ThreadsSince(before).size()) + " thread(s) more";
}

TEST(OpenAudioSink, WithoutADeviceIsSilentAndPrintsNothing) {
  struct Case {
    std::string name;
    ScopedEnv::Vars env;
  };
  const Case cases[] = {
      {"no such driver", {{"SDL_AUDIODRIVER", "lettervloed-none"}}},
      // libasound prints "ALSA lib ... Unknown PCM" unless told not to.
      {"ALSA without the device", {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "lettervloed-none"}}},
      {"PulseAudio without a server",
       {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:/nonexistent/lettervloed"}}},
      // SDL logs a warning on every use of the disk driver.
      {"disk driver that cannot write",
       {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent/lettervloed.raw"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv env(c.env);
    ExpectSilentAndQuiet([] { return OpenAudioSink(false); });
  }
}

TEST(OpenAudioSink, SilentWhenAskedLeavesTheDeviceAlone) {
  const std::string file = TempPath("asked-silent.raw");
  const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}});
  std::unique_ptr<AudioSink> sink = OpenAudioSink(true);
  EXPECT_NE(dynamic_cast<SilentSink*>(sink.get()), nullptr);
  sink->Close();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Opens a sink in this process, where nothing else has loaded SDL, and
// reports on stderr what is loaded and running, before and after Close.
[[noreturn]] void ReportWhatTheSinkLoads(bool silent) {
  std::string report;
  {
    const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/null"}});
    const std::set<pid_t> before = Threads();
    std::unique_ptr<AudioSink> sink = OpenAudioSink(silent);
    sink->Play({500, kStartUnits, 3});
#ifdef LETTERVLOED_HAVE_SDL2
    if (const auto* sdl = dynamic_cast<const SdlAudioSink*>(sink.get()))
      Eventually([&] { return sdl->Opens() > 0; });
#endif
    report = "open: " + LoadedState(before);
    sink->Close();
    sink.reset();
    ThreadsLeftSince(before, 0);
    report += "; closed: " + LoadedState(before);
  }
  std::fputs(report.c_str(), stderr);
  std::exit(0);
}

TEST(OpenAudioSink, LoadsSdlOnlyForTheDevice) {
  // Each case in a freshly started copy of this program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string nothing =
      "^open: no SDL, 0 thread\\(s\\) more; closed: no SDL, 0 thread\\(s\\) more$";
  EXPECT_EXIT(ReportWhatTheSinkLoads(true), testing::ExitedWithCode(0), nothing);
#ifdef LETTERVLOED_HAVE_SDL2
  // Loaded by the device's sink, and all of SDL's threads gone after Close.
  EXPECT_EXIT(
      ReportWhatTheSinkLoads(false), testing::ExitedWithCode(0),
      "^open: SDL mapped, [1-9][0-9]* thread\\(s\\) more; closed: SDL mapped, 0 thread\\(s\\) "
      "more$");
#else
  EXPECT_EXIT(ReportWhatTheSinkLoads(false), testing::ExitedWithCode(0), nothing);
#endif
}

#ifdef LETTERVLOED_HAVE_SDL2

using DeviceState = SdlAudioSink::DeviceState;

pid_t OwnThread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// A thread of this process that is expected to be running.
support::ThreadStat Stat(pid_t task) {
  std::optional<support::ThreadStat> stat = support::ReadThread(getpid(), task);
  if (!stat) ADD_FAILURE() << "thread " << task << " has ended";
  return stat.value_or(support::ThreadStat{});
}

std::uint64_t ContextSwitches(pid_t task) {
  return Stat(task).switches;
}

bool Asleep(pid_t task) {
  return Stat(task).state == 'S';
}

// The threads of a sink with its device closed sleep with no timer to wake
// them: not one wakes in half a second.
void ExpectNoWakeUps(const std::set<pid_t>& sink_threads) {
  ASSERT_FALSE(sink_threads.empty());
  ASSERT_TRUE(Eventually([&] { return std::ranges::all_of(sink_threads, Asleep); }));
  std::vector<std::uint64_t> switches;
  for (const pid_t task : sink_threads) switches.push_back(ContextSwitches(task));
  std::this_thread::sleep_for(500ms);
  std::vector<std::uint64_t> switches_later;
  for (const pid_t task : sink_threads) switches_later.push_back(ContextSwitches(task));
  EXPECT_EQ(switches_later, switches) << "a thread of the closed sink woke up";
}

// The system call `task` is blocked in, or -1 while it runs.
long BlockedIn(pid_t task) {
  return support::BlockedIn(getpid(), task);
}

bool SomeThreadOpensAFile(const std::set<pid_t>& before) {
  return std::ranges::any_of(ThreadsSince(before),
                             [](pid_t task) { return BlockedIn(task) == SYS_openat; });
}

// Checks what a device's file holds from its start: no sound, or less than
// `heard_before_samples` of it (cut short), then `figure` from its tone
// `checked_from` on (those before it inaudible), in `figure_runs` stretches
// of sound, exact to the sample and to the file's end.
void ExpectFileHolds(std::span<const float> samples, const std::vector<ScheduledTone>& figure,
                     std::size_t checked_from, std::size_t figure_runs,
                     std::int64_t heard_before_samples, int sample_rate) {
  const std::vector<SampleRun> runs = SoundRuns(samples);
  ASSERT_GE(runs.size(), figure_runs);
  const std::size_t first = runs.size() - figure_runs;
  std::int64_t heard_before = 0;
  for (std::size_t i = 0; i < first; ++i) heard_before += runs[i].end - runs[i].begin;
  if (heard_before_samples == 0) {
    EXPECT_EQ(heard_before, 0);
  } else {
    EXPECT_LT(heard_before, heard_before_samples);
  }
  ExpectFigure(samples.subspan(static_cast<std::size_t>(runs[first].begin)), 0,
               {figure.begin() + static_cast<std::ptrdiff_t>(checked_from), figure.end()},
               sample_rate);
}

std::string FileNameOfThisTest() {
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

// The sink on SDL's disk driver, writing into a fresh file.
class DiskSink : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(file_);
    sink_ = OpenAudioSink(false);
    sdl_ = dynamic_cast<SdlAudioSink*>(sink_.get());
    ASSERT_NE(sdl_, nullptr) << "no device's sink";
    ASSERT_TRUE(Eventually([&] { return sdl_->State() == DeviceState::kOpen; }))
        << "SDL's disk driver did not open";
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // Plays a short tone and waits for the second of silence after it to close
  // the device.
  void PlayAndAwaitIdle(std::int64_t start_units) {
    sink_->Play({500, start_units, 3});
    ASSERT_TRUE(Eventually([&] { return sdl_->State() == DeviceState::kClosed; }))
        << "the idle device stayed open";
  }

  const std::set<pid_t> threads_before_ = Threads();
  // Before SDL starts, which takes the signals it finds at their defaults.
  const DefaultStopSignals signals_;
  const std::string file_ = TempPath(FileNameOfThisTest());
  const ScopedEnv env_{{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file_}}};
  CapturedOutput output_;
  std::unique_ptr<AudioSink> sink_;
  SdlAudioSink* sdl_ = nullptr;
};

// What a device's file holds after Close: the figure played last, in full.
struct FileCase {
  std::string name;
  enum class Before {
    kNothing,
    kLongToneStopped,   // ten seconds of tone, stopped at once
    kLongToneSounding,  // the same, stopped once it sounds
    kIdleClose,         // a short tone, and the device closed after it
  } before;
  std::vector<ScheduledTone> figure;
  std::size_t checked_from;  // the first audible tone
  std::size_t figure_runs;
  double heard_before_s;  // less than this of the sound played before, or none
  int opens;
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

const FileCase kFileCases[] = {
    {"AFigureSampleExact", FileCase::Before::kNothing,
     Figure(kStartUnits,
            {{1500, 0.7}, {30000, 0.7}, {1500, 0.7}, {30000, 0.7}, {700, 0.5}, {500, 0.5}}),
     0, 3, 0, 1},
    // The inaudible lead-in keeps the figure apart from whatever of the long
    // tone was heard.
    {"StopCutsTheSoundShort", FileCase::Before::kLongToneStopped,
     Figure(kStartUnits + 100, {{30000, 0.7}, {500, 0.5}}), 1, 1, 0.25, 1},
    {"StopCutsASoundingToneShort", FileCase::Before::kLongToneSounding,
     Figure(kStartUnits + 100, {{30000, 0.7}, {500, 0.5}}), 1, 1, 0.25, 1},
    // The device opened again writes a fresh file, and plays in full from its
    // first sample of sound.
    {"AfterTheIdleClose", FileCase::Before::kIdleClose,
     Figure(kStartUnits + 100000, {{1500, 0.7}, {30000, 0.7}, {900, 1.5}, {700, 1.5}}), 0, 2, 0, 2},
};

class DiskSinkFile : public DiskSink, public testing::WithParamInterface<FileCase> {};

TEST_P(DiskSinkFile, HoldsWhatWasPlayedLast) {
  const FileCase& c = GetParam();
  switch (c.before) {
    case FileCase::Before::kNothing:
      break;
    case FileCase::Before::kLongToneStopped:
    case FileCase::Before::kLongToneSounding:
      sink_->Play({1000, kStartUnits, 10 * 18 * kToneUnitsPerTick});
      if (c.before == FileCase::Before::kLongToneSounding) {
        ASSERT_TRUE(Eventually([&] {
          return sdl_->LastOnset() != SdlAudioSink::Clock::time_point();
        })) << "the tone never sounded";
      }
      sink_->Stop();
      break;
    case FileCase::Before::kIdleClose:
      ASSERT_NO_FATAL_FAILURE(PlayAndAwaitIdle(kStartUnits));
      break;
  }
  for (const ScheduledTone& tone : c.figure) sink_->Play(tone);
  sink_->Close();
  EXPECT_TRUE(sdl_->Silent());
  EXPECT_EQ(sdl_->Opens(), c.opens);
  EXPECT_EQ(output_.Take(), "");
  const int rate = sdl_->SampleRate();
  ExpectFileHolds(ReadSamples(file_), c.figure, c.checked_from, c.figure_runs,
                  static_cast<std::int64_t>(c.heard_before_s * rate), rate);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskSinkFile, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& tested) {
                           return tested.param.name;
                         });

TEST_F(DiskSink, ClosesTheIdleDeviceAndSleeps) {
  const std::set<pid_t> threads_open = Threads();
  const std::vector<ScheduledTone> first = Figure(kStartUnits, {{700, 0.5}, {500, 0.5}});
  for (const ScheduledTone& tone : first) sink_->Play(tone);
  ASSERT_TRUE(Eventually([&] { return sdl_->State() == DeviceState::kClosed; }))
      << "the idle device stayed open";

  // The closed device's file: the figure, then a second of silence by the
  // device's own clock, give or take the buffers in flight.
  const int rate = sdl_->SampleRate();
  const std::vector<float> samples = ReadSamples(file_);
  ExpectFileHolds(samples, first, 0, 1, 0, rate);
  const std::int64_t silence =
      static_cast<std::int64_t>(samples.size()) - SoundRuns(samples).back().end;
  EXPECT_GE(silence, rate);
  EXPECT_LE(silence, rate + rate / 10);

  // SDL's audio thread has gone: of the sink only the keeper is left, and it
  // sleeps.
  const std::set<pid_t> sink_closed = ThreadsLeftSince(threads_before_, 1);
  EXPECT_EQ(sink_closed.size(), 1u);
  const std::set<pid_t> threads_closed = Threads();
  EXPECT_LT(threads_closed.size(), threads_open.size());
  EXPECT_TRUE(std::includes(threads_open.begin(), threads_open.end(), threads_closed.begin(),
                            threads_closed.end()));
  ASSERT_NO_FATAL_FAILURE(ExpectNoWakeUps(sink_closed));
  sink_->Close();
}

TEST_F(DiskSink, StopAndCloseWhileTheDeviceOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(PlayAndAwaitIdle(kStartUnits));

  // Opening a FIFO for writing waits for a reader: until the test starts one
  // the device is held opening.
  const std::string fifo = TempPath("opening.fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ScopedEnv to_fifo({{"SDL_DISKAUDIOFILE", fifo}});
  sink_->Play({1000, kStartUnits + 100000, 10 * 18 * kToneUnitsPerTick});  // ten seconds
  ASSERT_TRUE(Eventually([&] { return SomeThreadOpensAFile(threads_before_); }))
      << "no thread of the sink opens the device";
  sink_->Stop();
  const std::vector<ScheduledTone> figure =
      Figure(kStartUnits + 200000, {{900, 1.5}, {700, 1.5}, {500, 1.5}});
  for (const ScheduledTone& tone : figure) sink_->Play(tone);
  ASSERT_EQ(sdl_->State(), DeviceState::kOpening);

  // The reader comes once Close waits, and reads until the device is closed.
  const pid_t closer = OwnThread();
  std::vector<float> samples;
  std::thread reader([&] {
    EXPECT_TRUE(Eventually([&] { return BlockedIn(closer) == SYS_futex; }));
    samples = ReadSamples(fifo);
  });
  sink_->Close();
  reader.join();
  std::filesystem::remove(fifo);
  EXPECT_TRUE(sdl_->Silent());
  EXPECT_EQ(output_.Take(), "");

  // Only the figure after Stop, and all of it: Close waited for it.
  ExpectFileHolds(samples, figure, 0, 1, 0, sdl_->SampleRate());
}

// Every thread in `tasks` blocks every signal it can, from the kernel's view.
void ExpectTakeNoSignals(const std::set<pid_t>& tasks) {
  for (const pid_t task : tasks) {
    const std::uint64_t blocked = Stat(task).blocked_signals;
    std::string open_to;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
      // SIGKILL and SIGSTOP cannot be blocked, and the C library keeps the
      // signals below SIGRTMIN for itself.
      if (signal == SIGKILL || signal == SIGSTOP || (signal > 31 && signal < SIGRTMIN)) continue;
      if (!(blocked & (std::uint64_t{1} << (signal - 1)))) open_to += " " + std::to_string(signal);
    }
    EXPECT_EQ(open_to, "") << "thread " << task << " takes these signals";
  }
}

TEST_F(DiskSink, ThreadsTakeNoSignals) {
  const std::uint64_t own_mask = Stat(OwnThread()).blocked_signals;
  const std::set<pid_t> started = ThreadsSince(threads_before_);
  EXPECT_GE(started.size(), 2u) << "no keeper and audio thread";
  ExpectTakeNoSignals(started);
  EXPECT_EQ(Stat(OwnThread()).blocked_signals, own_mask) << "our own mask is restored";

  // The audio thread of a device opened again is started by the keeper.
  ASSERT_NO_FATAL_FAILURE(PlayAndAwaitIdle(kStartUnits));
  const std::set<pid_t> closed = Threads();
  sink_->Play({500, kStartUnits + 100000, 3});
  ASSERT_TRUE(Eventually([&] { return !ThreadsSince(closed).empty(); }));
  ExpectTakeNoSignals(ThreadsSince(closed));
  sink_->Close();
}

// SDL's audio installs no signal handlers of its own: a Ctrl-C or SIGTERM
// that found SDL's handler would only queue a quit event nobody reads, and
// the console, which takes a signal only where it found the default, would
// leave it to SDL.
TEST_F(DiskSink, LeavesTheSignalsToTheProgram) {
  for (const int signal : DefaultStopSignals::kSignals) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
  }
  sink_->Close();
}

// ALSA's hot-plug thread, woken ten times a second while SDL's audio runs,
// ends with it when the idle device closes.
TEST(SdlAudioSinkAlsa, ClosedDeviceWakesNothing) {
  const std::set<pid_t> before = Threads();
  const ScopedEnv env({{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "null"}});
  CapturedOutput output;
  std::unique_ptr<SdlAudioSink> sink = SdlAudioSink::Open();
  ASSERT_TRUE(Eventually([&] { return sink->Opens() > 0 || sink->Silent(); }));
  ASSERT_FALSE(sink->Silent()) << "ALSA's null device did not open";
  sink->Play({500, kStartUnits, 3});
  ASSERT_TRUE(Eventually([&] { return sink->State() == DeviceState::kClosed; }))
      << "the idle device stayed open";
  // The keeper alone.
  const std::set<pid_t> sink_closed = ThreadsLeftSince(before, 1);
  EXPECT_EQ(sink_closed.size(), 1u);
  ASSERT_NO_FATAL_FAILURE(ExpectNoWakeUps(sink_closed));
  sink->Close();
  EXPECT_EQ(output.Take(), "");
}

TEST(SdlAudioSinkLibrary, WithoutSdlIsSilentAndPrintsNothing) {
  struct Case {
    std::string name;
    std::string library;
  };
  const Case cases[] = {
      {"no such library", "liblettervloed-none.so.0"},
      {"a library without SDL's functions", "libm.so.6"},
  };
  // SDL itself would open this device.
  const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/null"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlAudioSink::Options options;
    options.library = c.library;
    ExpectSilentAndQuiet(
        [&]() -> std::unique_ptr<AudioSink> { return SdlAudioSink::Open(options); });
  }
}

// The library comes from a FIFO: the keeper's load waits for the test to
// open its other end, and then finds nothing it could load.
TEST(SdlAudioSinkLibrary, OpenAndPlayDoNotWaitForTheLibrary) {
  const std::string fifo = TempPath("library.fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::set<pid_t> before = Threads();
  std::atomic<bool> returned = false;
  std::atomic<bool> released = false;
  // Once Play has returned and the keeper reads the library, or after ten
  // seconds of waiting for that.
  std::thread releaser([&] {
    Eventually([&] { return returned && SomeThreadOpensAFile(before); });
    released = true;
    close(open(fifo.c_str(), O_WRONLY));
  });

  CapturedOutput output;
  SdlAudioSink::Options options;
  options.library = fifo;
  std::unique_ptr<SdlAudioSink> sink = SdlAudioSink::Open(options);
  sink->Play({500, kStartUnits, 10});
  const DeviceState while_loading = sink->State();
  EXPECT_FALSE(released) << "Open and Play waited for the library";
  returned = true;
  EXPECT_EQ(while_loading, DeviceState::kOpening);
  EXPECT_TRUE(EndsSilent(*sink));
  sink->Close();
  releaser.join();
  std::filesystem::remove(fifo);
  EXPECT_EQ(output.Take(), "");
}

TEST(SdlAudioSinkLost, DeviceThatFailsIsTriedAgainThenLeftSilent) {
  // Writes to /dev/full fail, and SDL takes the device for gone.
  const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/full"}});
  CapturedOutput output;
  std::unique_ptr<AudioSink> sink = OpenAudioSink(false);
  auto* sdl = dynamic_cast<SdlAudioSink*>(sink.get());
  ASSERT_NE(sdl, nullptr);
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  for (std::int64_t start = kStartUnits; !sdl->Silent(); start += 3) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the failing device was not given up";
    sink->Play({500, start, 3});
    std::this_thread::sleep_for(5ms);
  }
  // Given up on the third failure.
  EXPECT_EQ(sdl->Opens(), 3);
  sink->Play({700, kStartUnits + 100000, 10});
  sink->Close();
  EXPECT_EQ(sdl->Opens(), 3);
  sink.reset();
  EXPECT_EQ(output.Take(), "");
}

#else

TEST(SdlAudioSink, NeedsSdl2) {
  GTEST_SKIP() << "built without SDL2: the audio device is not tested";
}

#endif

}  // namespace
}  // namespace console
