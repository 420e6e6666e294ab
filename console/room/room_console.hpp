// The console's devices in a room: the screen and tones go out to the room
// as numbered messages, the keys come in from its seats. The console's
// presentation runs here as on any terminal, with the device's own blink and
// cursor, so no frame is sent for a blink: every client blinks by itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.hpp"
#include "console/room/room_messages.hpp"

namespace console::room {

// Where a room's messages go: the screen subject, and the place the whole
// screen is kept for newcomers. Called with the channel's lock held, from
// the game's thread or the ping's; must not block.
class RoomOutbox {
 public:
  virtual ~RoomOutbox() = default;
  virtual void Publish(const Bytes& message) = 0;
  virtual void KeepScreen(const Bytes& whole_screen) = 0;
  virtual void KeepSeating(const Bytes& seating) = 0;
};

// Numbers every message to the room and keeps the whole screen as the
// clients have it.
class RoomChannel {
 public:
  // The first message is numbered `after` + 1: a room taken up goes on
  // above its last one's seq, so that its clients see the gap and read the
  // whole screen again.
  explicit RoomChannel(RoomOutbox& outbox, std::uint32_t after = 0)
      : outbox_(outbox), seq_(after) {}

  // The cells and cursor of the frame presented; nothing when neither changed.
  void Frame(const ScreenCells& cells, CursorPlace cursor, bool all);
  void Tone(std::uint32_t frequency_hz, std::uint32_t delay_units, std::uint32_t length_units);
  void Silence();
  void Share(const std::string& line);
  void End(const std::string& why);
  void Ping();
  // Who sits where (its seq is the channel's), sent and kept when it is
  // not what was sent last.
  void Seating(SeatingMessage seating);
  // The whole screen and the seating kept once more, as they stand: a keep
  // lost (the store choosing its leader anew) is made good.
  void KeepAgain();
  std::uint32_t Seq() const;
  // Sends nothing more but the End message: the room is another referee's
  // now, or about to be. The seq reached, for it to go on above.
  std::uint32_t Stop();

 private:
  void Send(const ScreenMessage& message);
  void KeepWhole();  // with the lock held

  RoomOutbox& outbox_;
  mutable std::mutex mutex_;
  std::uint32_t seq_ = 0;
  std::uint32_t frame_seq_ = 0;  // of the last frame
  bool shown_ = false;           // a frame has been sent
  bool stopped_ = false;
  ScreenCells cells_{};
  CursorPlace cursor_{};
  std::optional<SeatingMessage> seating_;  // the last sent
};

// Seat 1 is the opener's; 2..4 are the joiners'.
struct SeatKey {
  int seat = 1;
  Text key;
};

class RoomTerminal final : public Terminal {
 public:
  // Whether a key of a seat counts now; asked on the game's thread, as the
  // key is about to reach the game. A key that does not count is dropped.
  using KeyFilter = std::function<bool(const SeatKey&)>;
  // Told on the game's thread after each frame: the game may have moved on.
  using Presented = std::function<void()>;

  RoomTerminal(RoomChannel& channel, TimeSource& time, KeyFilter filter, Presented presented = {});

  // From any thread: keys of a seat, in the order typed.
  void Offer(int seat, const std::vector<Text>& keys);
  // From any thread: the room is over; the game's next wait ends the program.
  void End();

  void Open() override {}
  void Close() override {}
  bool IsMonochrome() const override { return false; }
  PresentStyle Style() const override { return {}; }
  void Present(const FrameUpdate& update) override;
  void PollKeys(KeyBuffer& keys) override;
  Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) override;

  // The most keys waiting; more are dropped (a flood never grows the queue).
  static constexpr std::size_t kMaxWaiting = 64;

 private:
  // Moves what counts of the waiting keys into `keys`; true when any did.
  bool Take(std::unique_lock<std::mutex>& lock, KeyBuffer& keys);

  RoomChannel& channel_;
  TimeSource& time_;
  KeyFilter filter_;
  Presented presented_;
  ScreenCells cells_{};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<SeatKey> waiting_;
  bool ended_ = false;
};

// The tones, as the schedule plays them, go to the room.
class RoomSink final : public AudioSink {
 public:
  RoomSink(RoomChannel& channel, TimeSource& time) : channel_(channel), time_(time) {}
  void Play(const ScheduledTone& tone) override;
  void Stop() override { channel_.Silence(); }
  void Close() override {}

 private:
  RoomChannel& channel_;
  TimeSource& time_;
};

}  // namespace console::room
