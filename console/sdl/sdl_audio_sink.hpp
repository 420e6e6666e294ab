// The tone schedule played on the default audio device through SDL2's audio
// subsystem. The game's thread only hands tones over; SDL's audio thread
// renders them, and a thread of the sink's own, the keeper, loads SDL and
// opens and closes the device as its state machine (device_keeper.hpp) says.
// This file is the glue: the threads, the callback, the SDL calls.
//
// SDL is loaded at run time, not linked (sdl_library.hpp), and the keeper
// loads it while the game draws its first screen.
//
// An open device costs a wake-up every buffer even in silence, and SDL's
// audio subsystem may run a hot-plug thread of its own, so once the schedule
// has been silent for a second the device is closed and the subsystem quit;
// the next tone starts both again. While a menu waits for a key nothing of
// the sink runs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "console/devices.hpp"
#include "console/sdl/device_keeper.hpp"
#include "console/sdl/square_wave.hpp"

namespace console {

struct SdlLibrary;

class SdlAudioSink final : public AudioSink {
 public:
  using Clock = std::chrono::steady_clock;

  // Samples per device buffer: at 48 kHz a tone is picked up within about
  // 5 ms of being played.
  static constexpr int kDefaultBufferFrames = 256;

  // The name the dynamic loader knows SDL2's library by.
  static constexpr const char* kLibrary = "libSDL2-2.0.so.0";

  using DeviceState = console::DeviceState;

  struct Options {
    int buffer_frames = kDefaultBufferFrames;
    std::string library = kLibrary;
  };

  // Returns at once: the keeper loads `library` and opens the default audio
  // device. Without either the sink turns silent, printing nothing.
  static std::unique_ptr<SdlAudioSink> Open(const Options& options);
  static std::unique_ptr<SdlAudioSink> Open() { return Open(Options{}); }
  ~SdlAudioSink() override;

  void Play(const ScheduledTone& tone) override;
  void Stop() override;
  // Waits (boundedly) until the last sound has left for the device, then
  // closes it and SDL's audio. A device being opened is waited for: SDL
  // cannot give up an open halfway.
  void Close() override;

  // True once the sink has closed the device for good: tones are silent.
  bool Silent() const;
  DeviceState State() const;
  // How often a device has been opened, the first time included.
  int Opens() const;
  // Of the device opened last.
  int SampleRate() const;
  // When the device was last handed sound after silence (steady clock).
  Clock::time_point LastOnset() const;

 private:
  struct Device {
    std::uint32_t id = 0;  // 0: none opened
    int sample_rate = 0;
  };

  explicit SdlAudioSink(int buffer_frames);
  // The keeper's state machine moved on by `event`, with the schedule dropped
  // when it says so; what else is to be done.
  KeeperAction Apply(KeeperEvent event);
  // The keeper's work, each step with the lock held on entry and on return.
  void KeepDevice(const std::string& library);
  void OpenDevice(std::unique_lock<std::mutex>& lock);
  void CloseDevice(std::unique_lock<std::mutex>& lock);
  // SDL's audio started and a paused device whose callback feeds this sink,
  // or no device and SDL's audio quit again.
  Device StartAudio();
  bool Drained() const;
  static void Callback(void* sink, std::uint8_t* stream, int bytes);
  void Fill(std::span<float> out);
  void Release();

  const int buffer_frames_;
  // Set by the keeper before it opens a device, constant from then on.
  std::unique_ptr<const SdlLibrary> sdl_;
  std::thread keeper_;  // loads SDL, opens and closes the device; joined by Release

  // Shared between the game's thread, the audio thread and the keeper, held
  // only to hand tones over and to report progress, never across SDL calls
  // that wait for the audio thread.
  mutable std::mutex mutex_;
  std::condition_variable progress_;    // the audio thread's buffers, the device's state
  std::condition_variable keeper_due_;  // work for the keeper
  KeeperState keeper_state_;
  std::uint32_t device_ = 0;
  int sample_rate_ = 0;
  std::vector<ScheduledTone> incoming_;
  bool stop_requested_ = false;
  int quiet_buffers_ = 0;           // buffers taken since the schedule ran out
  std::int64_t quiet_samples_ = 0;  // the same in samples, for the idle second
  std::int64_t pending_samples_ = 0;

  // The audio thread only.
  SquareWaveSynth synth_{0, {}};  // made for the device's rate before it renders
  std::vector<ScheduledTone> taken_;
  bool sounding_ = false;

  std::atomic<Clock::rep> onset_ticks_{0};
};

}  // namespace console
