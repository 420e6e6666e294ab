// The program's own audio sink on real SDL drivers: the disk driver writes
// what the device would play into a file; drivers that cannot open stand for
// a machine without sound.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio_device.hpp"
#include "time_source.hpp"
#include "wave_analysis.hpp"
#ifdef LETTERVLOED_HAVE_SDL2
#include "sdl_audio_sink.hpp"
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

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) /
          ("lettervloed-" + std::to_string(getpid()) + "-" + name))
      .string();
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
    CapturedOutput output;
    std::unique_ptr<AudioSink> sink = OpenAudioSink(false);
    EXPECT_NE(dynamic_cast<SilentSink*>(sink.get()), nullptr);
    sink->Play({500, kStartUnits, 10});
    sink->Close();
    sink.reset();
    EXPECT_EQ(output.Take(), "");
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

#ifdef LETTERVLOED_HAVE_SDL2

std::vector<float> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
  return samples;
}

// The sink on SDL's disk driver, writing into a fresh file.
class DiskSink : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(file_);
    sink_ = OpenAudioSink(false);
    sdl_ = dynamic_cast<SdlAudioSink*>(sink_.get());
    ASSERT_NE(sdl_, nullptr) << "SDL's disk driver did not open";
  }
  void TearDown() override { std::filesystem::remove(file_); }

  const std::string file_ = TempPath(testing::UnitTest::GetInstance()->current_test_info()->name());
  const ScopedEnv env_{{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file_}}};
  CapturedOutput output_;
  std::unique_ptr<AudioSink> sink_;
  SdlAudioSink* sdl_ = nullptr;
};

TEST_F(DiskSink, PlaysTheFigureSampleExact) {
  const std::vector<ScheduledTone> figure = Figure(
      kStartUnits, {{1500, 0.7}, {30000, 0.7}, {1500, 0.7}, {30000, 0.7}, {700, 0.5}, {500, 0.5}});
  for (const ScheduledTone& tone : figure) sink_->Play(tone);
  sink_->Close();
  EXPECT_TRUE(sdl_->Silent());
  EXPECT_EQ(output_.Take(), "");

  // Whatever silence came before, the figure follows to the sample and its
  // end is in the file: Close cut nothing short.
  const std::vector<float> samples = ReadSamples(file_);
  const std::vector<SampleRun> runs = SoundRuns(samples);
  ASSERT_FALSE(runs.empty());
  ExpectFigure(samples, runs.front().begin, figure, sdl_->SampleRate());
}

TEST_F(DiskSink, StopCutsTheSoundShort) {
  sink_->Play({1000, kStartUnits, 10 * 18 * kToneUnitsPerTick});  // ten seconds
  sink_->Stop();
  // Played after Stop: the inaudible lead-in keeps it apart from whatever of
  // the long tone was heard.
  const std::vector<ScheduledTone> after = Figure(kStartUnits + 100, {{30000, 0.7}, {500, 0.5}});
  for (const ScheduledTone& tone : after) sink_->Play(tone);
  sink_->Close();
  EXPECT_EQ(output_.Take(), "");

  const std::vector<float> samples = ReadSamples(file_);
  const std::vector<SampleRun> runs = SoundRuns(samples);
  ASSERT_FALSE(runs.empty());
  std::int64_t before_stop = 0;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) before_stop += runs[i].end - runs[i].begin;
  EXPECT_LT(before_stop, sdl_->SampleRate() / 4);
  ExpectFigure(std::span(samples).subspan(runs.back().begin), 0, {after.back()},
               sdl_->SampleRate());
}

// The signals blocked in a thread, from the kernel's view of it.
std::uint64_t BlockedSignals(const std::filesystem::path& task) {
  std::ifstream status(task / "status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

std::set<std::string> Threads() {
  std::set<std::string> tasks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    tasks.insert(entry.path().filename().string());
  return tasks;
}

TEST(SdlAudioSinkThreads, TakeNoSignals) {
  const std::string file = TempPath("signals.raw");
  const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}});
  const std::set<std::string> before = Threads();
  const std::uint64_t own_before = BlockedSignals("/proc/thread-self");

  std::unique_ptr<AudioSink> sink = OpenAudioSink(false);
  ASSERT_NE(dynamic_cast<SdlAudioSink*>(sink.get()), nullptr);
  EXPECT_EQ(BlockedSignals("/proc/thread-self"), own_before) << "our own mask is restored";
  int started = 0;
  for (const std::string& task : Threads()) {
    if (before.contains(task)) continue;
    ++started;
    const std::uint64_t blocked = BlockedSignals(std::filesystem::path("/proc/self/task") / task);
    std::string open_to;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
      // SIGKILL and SIGSTOP cannot be blocked, and the C library keeps the
      // signals below SIGRTMIN for itself.
      if (signal == SIGKILL || signal == SIGSTOP || (signal > 31 && signal < SIGRTMIN)) continue;
      if (!(blocked & (std::uint64_t{1} << (signal - 1)))) open_to += " " + std::to_string(signal);
    }
    EXPECT_EQ(open_to, "") << "thread " << task << " takes these signals";
  }
  EXPECT_GT(started, 0) << "SDL started no audio thread";
  sink->Close();
  std::filesystem::remove(file);
}

TEST(SdlAudioSinkLost, DeviceThatFailsGoesSilent) {
  // Writes to /dev/full fail, and SDL takes the device for gone.
  const ScopedEnv env({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/full"}});
  CapturedOutput output;
  std::unique_ptr<AudioSink> sink = OpenAudioSink(false);
  auto* sdl = dynamic_cast<SdlAudioSink*>(sink.get());
  ASSERT_NE(sdl, nullptr);
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  for (std::int64_t start = kStartUnits; !sdl->Silent(); start += 3) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the failing device was not noticed";
    sink->Play({500, start, 3});
    std::this_thread::sleep_for(5ms);
  }
  sink->Play({700, kStartUnits + 100000, 10});
  sink->Close();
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
