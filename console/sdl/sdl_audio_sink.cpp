#include "console/sdl/sdl_audio_sink.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <span>

#include "console/clock.hpp"

namespace console {
namespace {

constexpr int kWantedSampleRate = 48000;
// Buffers of silence the device takes after the last sound before Close lets
// it go: by then the sound has left SDL's and the driver's buffers.
constexpr int kDrainBuffers = 3;
// Close waits at most this long beyond the sound still to be played.
constexpr std::chrono::milliseconds kDrainGrace(500);
// Silence after the last tone for which the device stays open, so that the
// figures of one moment of the game share it.
constexpr int kIdleSeconds = 1;

// The threads SDL starts (the device's audio thread, a driver's hot-plug
// thread) inherit the signal mask of the thread that starts them, the
// keeper, which inherits it from the game's: none may take the program's
// signals.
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

template <typename Function>
bool Find(void* library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

// Typed from SDL's own declarations.
struct SdlAudioSink::Sdl {
  decltype(&SDL_GetVersion) GetVersion = nullptr;
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;

  // Null when the library is missing, lacks a function or is not SDL 2.
  // Once loaded it stays: SDL's drivers load libraries and start threads of
  // their own, none of them safe to unload under a running program.
  static std::unique_ptr<const Sdl> Load(const std::string& name) {
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    auto sdl = std::make_unique<Sdl>();
    const bool complete = Find(library, "SDL_GetVersion", sdl->GetVersion) &&
                          Find(library, "SDL_LogSetOutputFunction", sdl->LogSetOutputFunction) &&
                          Find(library, "SDL_SetHint", sdl->SetHint) &&
                          Find(library, "SDL_InitSubSystem", sdl->InitSubSystem) &&
                          Find(library, "SDL_QuitSubSystem", sdl->QuitSubSystem) &&
                          Find(library, "SDL_OpenAudioDevice", sdl->OpenAudioDevice) &&
                          Find(library, "SDL_PauseAudioDevice", sdl->PauseAudioDevice) &&
                          Find(library, "SDL_GetAudioDeviceStatus", sdl->GetAudioDeviceStatus) &&
                          Find(library, "SDL_CloseAudioDevice", sdl->CloseAudioDevice);
    SDL_version version{};
    if (complete) sdl->GetVersion(&version);
    // Any SDL 2 has all of the above working as this sink expects.
    if (version.major != SDL_MAJOR_VERSION) {
      dlclose(library);
      return nullptr;
    }
    sdl->LogSetOutputFunction(IgnoreSdlMessage, nullptr);
    sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lettervloed");
    SilenceAlsa();
    return sdl;
  }
};

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(const Options& options) {
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(options.buffer_frames));
  // The keeper, and through it every thread SDL starts, takes no signals.
  const AllSignalsBlocked blocked;
  sink->keeper_ = std::thread(&SdlAudioSink::KeepDevice, sink.get(), options.library);
  return sink;
}

SdlAudioSink::SdlAudioSink(int buffer_frames) : buffer_frames_(buffer_frames) {
  incoming_.reserve(64);
  taken_.reserve(64);
}

SdlAudioSink::~SdlAudioSink() {
  Release();
}

void SdlAudioSink::Play(const ScheduledTone& tone) {
  bool wake_keeper = false;
  {
    const std::lock_guard lock(mutex_);
    if (state_ == DeviceState::kSilent) return;
    incoming_.push_back(tone);
    if (state_ == DeviceState::kClosed) {
      state_ = DeviceState::kOpening;
      wake_keeper = true;
    }
  }
  if (wake_keeper) keeper_due_.notify_one();
}

void SdlAudioSink::Stop() {
  const std::lock_guard lock(mutex_);
  incoming_.clear();
  stop_requested_ = true;
}

void SdlAudioSink::Close() {
  {
    std::unique_lock lock(mutex_);
    std::int64_t units = 0;
    for (const ScheduledTone& tone : incoming_) units += tone.length_units;
    // No samples are pending before a device has given its rate.
    const auto rendered_later =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            pending_samples_ == 0 ? 0.0 : static_cast<double>(pending_samples_) / sample_rate_));
    const auto deadline = Clock::now() + kDrainGrace + rendered_later + ToneUnitStart(units);
    progress_.wait_until(lock, deadline, [this] { return Drained(); });
  }
  Release();
}

bool SdlAudioSink::Silent() const {
  return State() == DeviceState::kSilent;
}

SdlAudioSink::DeviceState SdlAudioSink::State() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

int SdlAudioSink::Opens() const {
  const std::lock_guard lock(mutex_);
  return opens_;
}

int SdlAudioSink::SampleRate() const {
  const std::lock_guard lock(mutex_);
  return sample_rate_;
}

SdlAudioSink::Clock::time_point SdlAudioSink::LastOnset() const {
  return Clock::time_point(Clock::duration(onset_ticks_.load()));
}

SdlAudioSink::Device SdlAudioSink::OpenDevice() {
  if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(buffer_frames_);
  wanted.callback = Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID id =
      sdl_->OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (id == 0) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
  return {id, obtained.freq};
}

void SdlAudioSink::KeepDevice(const std::string& library) {
  pthread_setname_np(pthread_self(), "SoundKeeper");
  sdl_ = Sdl::Load(library);
  std::unique_lock lock(mutex_);
  if (sdl_ == nullptr) {
    Fail(true);
    progress_.notify_all();
    return;
  }
  for (;;) {
    // No timeout: from a close to the next tone this thread sleeps.
    keeper_due_.wait(lock, [this] {
      return quitting_ || state_ == DeviceState::kOpening ||
             (state_ == DeviceState::kOpen && (idle_ || lost_));
    });
    if (state_ == DeviceState::kOpen) {
      CloseDevice(lock);
    } else if (quitting_) {
      break;
    } else {
      Reopen(lock);
    }
  }
  state_ = DeviceState::kSilent;
  progress_.notify_all();
}

void SdlAudioSink::Start(Device device, std::unique_lock<std::mutex>& lock) {
  device_ = device.id;
  sample_rate_ = device.sample_rate;
  ++opens_;
  state_ = DeviceState::kOpen;
  idle_ = lost_ = false;
  quiet_buffers_ = 0;
  quiet_samples_ = 0;
  lock.unlock();
  // The audio thread, paused so far, sees the sink only from here on.
  sdl_->PauseAudioDevice(device.id, 0);
  lock.lock();
  progress_.notify_all();
}

void SdlAudioSink::Reopen(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const Device device = OpenDevice();
  lock.lock();
  if (device.id == 0) {
    // A machine that never had a device will not have one at the next tone.
    Fail(opens_ == 0);
    progress_.notify_all();
    return;
  }
  Start(device, lock);
}

void SdlAudioSink::CloseDevice(std::unique_lock<std::mutex>& lock) {
  // A tone that came just as the second of silence ran out keeps the device.
  if (!quitting_ && !lost_ && !incoming_.empty()) {
    idle_ = false;
    return;
  }
  state_ = DeviceState::kClosing;
  const bool lost = lost_;
  const std::uint32_t device = device_;
  lock.unlock();
  // Waits for the audio thread, which may be waiting for the lock. Quitting
  // SDL's audio ends the driver's threads too.
  sdl_->CloseAudioDevice(device);
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
  idle_ = lost_ = false;
  state_ = DeviceState::kClosed;
  if (lost) Fail(false);
  // Tones that came while it closed open it again.
  if (state_ == DeviceState::kClosed && !quitting_ && !incoming_.empty()) {
    state_ = DeviceState::kOpening;
  }
  progress_.notify_all();
}

// No SDL, or the device is gone or would not open. What was left of the
// schedule is not played late on another device; unless `for_good`, the
// next tone tries again, up to a limit.
void SdlAudioSink::Fail(bool for_good) {
  incoming_.clear();
  stop_requested_ = true;
  pending_samples_ = 0;
  ++failures_;
  state_ =
      for_good || failures_ >= kFailuresBeforeSilence ? DeviceState::kSilent : DeviceState::kClosed;
}

bool SdlAudioSink::Drained() const {
  switch (state_) {
    case DeviceState::kOpen:
      return incoming_.empty() && !stop_requested_ && quiet_buffers_ >= kDrainBuffers;
    case DeviceState::kClosed:
    case DeviceState::kSilent:
      return true;
    case DeviceState::kClosing:
    case DeviceState::kOpening:
      return false;
  }
  return false;
}

void SdlAudioSink::Release() {
  if (!keeper_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  keeper_due_.notify_one();
  keeper_.join();
}

void SdlAudioSink::Callback(void* sink, std::uint8_t* stream, int bytes) {
  static_cast<SdlAudioSink*>(sink)->Fill(
      std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

void SdlAudioSink::Fill(std::span<float> out) {
  std::uint32_t device = 0;
  {
    const std::lock_guard lock(mutex_);
    if (stop_requested_) {
      synth_.Clear();
      stop_requested_ = false;
    }
    if (synth_.SampleRate() != sample_rate_) synth_ = SquareWaveSynth(sample_rate_);
    // Once idle, new tones wait for the device that opens after this one.
    if (!idle_) taken_.swap(incoming_);
    device = device_;
  }
  for (const ScheduledTone& tone : taken_) synth_.Schedule(tone);
  taken_.clear();
  const bool scheduled = !synth_.Idle();
  synth_.Render(out);

  const bool sound = std::any_of(out.begin(), out.end(), [](float s) { return s != 0; });
  if (sound && !sounding_) onset_ticks_.store(Clock::now().time_since_epoch().count());
  sounding_ = sound;
  // A device that is gone still calls back, with nowhere for the sound to go.
  const bool lost = sdl_->GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
  bool keeper_due = false;
  {
    const std::lock_guard lock(mutex_);
    quiet_buffers_ = scheduled ? 0 : std::min(quiet_buffers_ + 1, kDrainBuffers);
    quiet_samples_ = scheduled ? 0 : quiet_samples_ + static_cast<std::int64_t>(out.size());
    pending_samples_ = synth_.PendingSamples();
    if (lost && !lost_) {
      lost_ = keeper_due = true;
    } else if (!idle_ && incoming_.empty() &&
               quiet_samples_ >= std::int64_t{kIdleSeconds} * sample_rate_) {
      idle_ = keeper_due = true;
    }
  }
  progress_.notify_all();
  if (keeper_due) keeper_due_.notify_one();
}

}  // namespace console
