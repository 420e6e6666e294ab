// The tone schedule played on the default audio device through SDL2's audio
// subsystem. The game's thread only hands tones over; SDL's audio thread
// renders them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "audio_sink.hpp"
#include "square_wave.hpp"

namespace console {

class SdlAudioSink final : public AudioSink {
 public:
  using Clock = std::chrono::steady_clock;

  // Samples per device buffer: at 48 kHz a tone is picked up within about
  // 5 ms of being played.
  static constexpr int kDefaultBufferFrames = 256;

  // Opens the default audio device, or gives nullptr when there is none.
  static std::unique_ptr<SdlAudioSink> Open(int buffer_frames = kDefaultBufferFrames);
  ~SdlAudioSink() override;

  void Play(const ScheduledTone& tone) override;
  void Stop() override;
  // Waits (boundedly) until the last sound has left for the device, then
  // closes it and SDL's audio.
  void Close() override;

  // True once the device is closed or lost: from then on tones are silent.
  bool Silent() const;
  int SampleRate() const { return sample_rate_; }
  // When the device was last handed sound after silence (steady clock).
  Clock::time_point LastOnset() const;

 private:
  SdlAudioSink();
  static void Callback(void* sink, std::uint8_t* stream, int bytes);
  void Fill(std::span<float> out);
  bool Lost() const;
  void Release();

  // Set while the device is still paused, then fixed.
  std::uint32_t device_ = 0;
  int sample_rate_ = 0;
  bool released_ = false;  // the game's thread only

  // Shared between the game's thread and the audio thread, held only to
  // hand tones over and to report progress.
  mutable std::mutex mutex_;
  std::condition_variable progress_;
  std::vector<ScheduledTone> incoming_;
  bool stop_requested_ = false;
  int quiet_buffers_ = 0;  // buffers taken since the schedule ran out
  std::int64_t pending_samples_ = 0;

  // The audio thread only.
  SquareWaveSynth synth_{0};
  std::vector<ScheduledTone> taken_;
  bool sounding_ = false;

  std::atomic<Clock::rep> onset_ticks_{0};
};

}  // namespace console
