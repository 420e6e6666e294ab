#include "console/sdl/sdl_audio_sink.hpp"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <span>

#include "console/clock.hpp"
#include "console/sdl/sdl_library.hpp"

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

}  // namespace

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
  KeeperAction action = KeeperAction::kNone;
  {
    const std::lock_guard lock(mutex_);
    action = Apply(KeeperEvent::kTone);
    if (action != KeeperAction::kIgnoreTone) incoming_.push_back(tone);
  }
  if (action == KeeperAction::kWakeKeeper) keeper_due_.notify_one();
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
  return keeper_state_.device;
}

int SdlAudioSink::Opens() const {
  const std::lock_guard lock(mutex_);
  return keeper_state_.opens;
}

int SdlAudioSink::SampleRate() const {
  const std::lock_guard lock(mutex_);
  return sample_rate_;
}

SdlAudioSink::Clock::time_point SdlAudioSink::LastOnset() const {
  return Clock::time_point(Clock::duration(onset_ticks_.load()));
}

KeeperAction SdlAudioSink::Apply(KeeperEvent event) {
  const KeeperStep step = NextKeeperStep(keeper_state_, event, !incoming_.empty());
  keeper_state_ = step.state;
  if (step.action == KeeperAction::kDropSchedule) {
    incoming_.clear();
    stop_requested_ = true;
    pending_samples_ = 0;
  }
  return step.action;
}

void SdlAudioSink::KeepDevice(const std::string& library) {
  pthread_setname_np(pthread_self(), "SoundKeeper");
  sdl_ = SdlLibrary::Load(library);
  std::unique_lock lock(mutex_);
  if (sdl_ == nullptr) {
    Apply(KeeperEvent::kNoLibrary);
    progress_.notify_all();
    return;
  }
  for (;;) {
    // No timeout: from a close to the next tone this thread sleeps.
    keeper_due_.wait(lock, [this] { return KeeperDue(keeper_state_); });
    switch (Apply(KeeperEvent::kKeeperTurn)) {
      case KeeperAction::kOpenDevice:
        OpenDevice(lock);
        break;
      case KeeperAction::kCloseDevice:
        CloseDevice(lock);
        break;
      case KeeperAction::kEnd:
        progress_.notify_all();
        return;
      default:
        break;
    }
  }
}

SdlAudioSink::Device SdlAudioSink::StartAudio() {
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

void SdlAudioSink::OpenDevice(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const Device device = StartAudio();
  lock.lock();
  if (Apply(device.id == 0 ? KeeperEvent::kOpenFailed : KeeperEvent::kOpened) ==
      KeeperAction::kStartDevice) {
    device_ = device.id;
    sample_rate_ = device.sample_rate;
    quiet_buffers_ = 0;
    quiet_samples_ = 0;
    lock.unlock();
    // The audio thread, paused so far, sees the sink only from here on.
    sdl_->PauseAudioDevice(device.id, 0);
    lock.lock();
  }
  progress_.notify_all();
}

void SdlAudioSink::CloseDevice(std::unique_lock<std::mutex>& lock) {
  const std::uint32_t device = device_;
  lock.unlock();
  // Waits for the audio thread, which may be waiting for the lock. Quitting
  // SDL's audio ends the driver's threads too.
  sdl_->CloseAudioDevice(device);
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
  Apply(KeeperEvent::kClosed);
  progress_.notify_all();
}

bool SdlAudioSink::Drained() const {
  switch (keeper_state_.device) {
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
    Apply(KeeperEvent::kQuit);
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
    if (synth_.SampleRate() != sample_rate_)
      synth_ = SquareWaveSynth(sample_rate_, {sdl_->Sin, sdl_->Cos});
    // Once idle, new tones wait for the device that opens after this one.
    if (!keeper_state_.idle) taken_.swap(incoming_);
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
    KeeperAction action = KeeperAction::kNone;
    if (lost) action = Apply(KeeperEvent::kDeviceLost);
    if (action == KeeperAction::kNone &&
        quiet_samples_ >= std::int64_t{kIdleSeconds} * sample_rate_) {
      action = Apply(KeeperEvent::kIdleSecond);
    }
    keeper_due = action == KeeperAction::kWakeKeeper;
  }
  progress_.notify_all();
  if (keeper_due) keeper_due_.notify_one();
}

}  // namespace console
