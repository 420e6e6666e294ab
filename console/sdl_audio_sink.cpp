#include "sdl_audio_sink.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <span>

#include "time_source.hpp"

namespace console {
namespace {

constexpr int kWantedSampleRate = 48000;
// Buffers of silence the device takes after the last sound before Close lets
// it go: by then the sound has left SDL's and the driver's buffers.
constexpr int kDrainBuffers = 3;
// Close waits at most this long beyond the sound still to be played.
constexpr std::chrono::milliseconds kDrainGrace(500);
constexpr std::chrono::milliseconds kStatusPoll(10);

// The threads SDL starts (the device's audio thread, a driver's hot-plug
// thread) inherit the signal mask of the thread that starts them: they must
// never take the program's signals.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void IgnoreSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// libasound writes its errors ("ALSA lib pcm.c:...: Unknown PCM default" on a
// machine without a sound card) straight to stderr, over the game's screen,
// and SDL does not stop it. The library is loaded here and kept loaded, so
// the handler stays in place however often SDL loads and unloads it.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void SilenceAlsa() {
  static const bool silenced = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa == nullptr) return false;
    const auto set =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(IgnoreAlsaMessage) == 0;
  }();
  static_cast<void>(silenced);
}

void KeepLibrariesQuiet() {
  SDL_LogSetOutputFunction(IgnoreSdlMessage, nullptr);
  SilenceAlsa();
}

}  // namespace

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(int buffer_frames) {
  KeepLibrariesQuiet();
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lettervloed");

  const AllSignalsBlocked blocked;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink());
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(buffer_frames);
  wanted.callback = Callback;
  wanted.userdata = sink.get();
  SDL_AudioSpec obtained{};
  sink->device_ =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (sink->device_ == 0) {
    sink->released_ = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The device starts paused: the audio thread does not touch the sink yet.
  sink->sample_rate_ = obtained.freq;
  sink->synth_ = SquareWaveSynth(obtained.freq);
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlAudioSink::SdlAudioSink() {
  incoming_.reserve(64);
  taken_.reserve(64);
}

SdlAudioSink::~SdlAudioSink() {
  Release();
}

void SdlAudioSink::Play(const ScheduledTone& tone) {
  if (released_) return;
  if (Lost()) {
    Release();
    return;
  }
  const std::lock_guard lock(mutex_);
  incoming_.push_back(tone);
}

void SdlAudioSink::Stop() {
  if (released_) return;
  const std::lock_guard lock(mutex_);
  incoming_.clear();
  stop_requested_ = true;
}

void SdlAudioSink::Close() {
  if (released_) return;
  const auto deadline = [this] {
    const std::lock_guard lock(mutex_);
    std::int64_t units = 0;
    for (const ScheduledTone& tone : incoming_) units += tone.length_units;
    const auto rendered_later = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(pending_samples_) / SampleRate()));
    return Clock::now() + kDrainGrace + rendered_later + ToneUnitStart(units);
  }();
  const auto drained = [this] {
    return incoming_.empty() && !stop_requested_ && quiet_buffers_ >= kDrainBuffers;
  };
  // SDL is asked about the device only with our lock free: its audio thread
  // may hold SDL's lock while it waits for ours.
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (progress_.wait_for(lock, kStatusPoll, drained)) break;
    }
    if (Lost() || Clock::now() >= deadline) break;
  }
  Release();
}

bool SdlAudioSink::Silent() const {
  return released_ || Lost();
}

SdlAudioSink::Clock::time_point SdlAudioSink::LastOnset() const {
  return Clock::time_point(Clock::duration(onset_ticks_.load()));
}

bool SdlAudioSink::Lost() const {
  return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioSink::Release() {
  if (released_) return;
  released_ = true;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* sink, std::uint8_t* stream, int bytes) {
  static_cast<SdlAudioSink*>(sink)->Fill(
      std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

void SdlAudioSink::Fill(std::span<float> out) {
  {
    const std::lock_guard lock(mutex_);
    if (stop_requested_) {
      synth_.Clear();
      stop_requested_ = false;
    }
    taken_.swap(incoming_);
  }
  for (const ScheduledTone& tone : taken_) synth_.Schedule(tone);
  taken_.clear();
  const bool scheduled = !synth_.Idle();
  synth_.Render(out);

  const bool sound = std::any_of(out.begin(), out.end(), [](float s) { return s != 0; });
  if (sound && !sounding_) onset_ticks_.store(Clock::now().time_since_epoch().count());
  sounding_ = sound;
  {
    const std::lock_guard lock(mutex_);
    quiet_buffers_ = scheduled ? 0 : std::min(quiet_buffers_ + 1, kDrainBuffers);
    pending_samples_ = synth_.PendingSamples();
  }
  progress_.notify_all();
}

}  // namespace console
