/*
 * Turns a game's screen, tones and keys into the traffic of a room and back. On the way out, the
 * terminal and the sink hand frames and tones to the channel, which numbers them under one lock
 * and passes them encoded to the outbox. On the way in, keys are put in the terminal's queue from
 * any thread, and the game's thread draws them out through the filter when it polls or waits. The
 * channel and the terminal have separate locks, so offering a key does not wait for a message
 * being sent.
 */
#include "console/room/room_console.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "console/console.hpp"

namespace console::room {

// ---- RoomChannel ---------------------------------------------------------------

void RoomChannel::Send(const ScreenMessage& message) {
  // Expects mutex_ to be held by the caller; it is not recursive, so it must not be locked again
  // here.
  if (!stopped_) outbox_.Publish(Encode(message));
}

void RoomChannel::Frame(const ScreenCells& cells, CursorPlace cursor, bool all) {
  const std::lock_guard lock(mutex_);
  FrameMessage frame;
  // The first frame is whole whatever the caller asks, as there are no earlier cells to compare
  // with.
  frame.all = all || !shown_;
  frame.runs = ChangedRuns(frame.all ? nullptr : &cells_, cells);
  if (frame.runs.empty() && cursor == cursor_ && shown_) return;
  frame.seq = ++seq_;
  frame.cursor = cursor;
  cells_ = cells;
  cursor_ = cursor;
  frame_seq_ = seq_;
  // The first frame is kept before it goes out: a client that sees its
  // seq jump reads the whole screen, which must then be this one already.
  if (!shown_) KeepWhole();
  Send(frame);
  if (shown_) KeepWhole();
  shown_ = true;
}

void RoomChannel::KeepWhole() {
  if (stopped_) return;
  // Stamped with the last frame's seq, not the newest: if frame 7 was followed by tones 8 and 9,
  // the kept screen still says 7.
  FrameMessage whole{frame_seq_, true, cursor_, ChangedRuns(nullptr, cells_)};
  outbox_.KeepScreen(Encode(ScreenMessage(std::move(whole))));
}

void RoomChannel::KeepAgain() {
  const std::lock_guard lock(mutex_);
  if (shown_) KeepWhole();
  if (seating_ && !stopped_) outbox_.KeepSeating(Encode(ScreenMessage(*seating_)));
}

void RoomChannel::Seating(SeatingMessage seating) {
  const std::lock_guard lock(mutex_);
  // The caller's seq is left out of the comparison; the channel sets its own below.
  if (seating_ && seating_->seats == seating.seats && seating_->watchers == seating.watchers)
    return;
  seating.seq = ++seq_;
  const Bytes bytes = Encode(ScreenMessage(seating));
  seating_ = std::move(seating);
  if (stopped_) return;
  outbox_.Publish(bytes);
  outbox_.KeepSeating(bytes);
}

void RoomChannel::Tone(std::uint32_t frequency_hz, std::uint32_t delay_units,
                       std::uint32_t length_units) {
  const std::lock_guard lock(mutex_);
  Send(ToneMessage{++seq_, frequency_hz, delay_units, length_units});
}

void RoomChannel::Silence() {
  const std::lock_guard lock(mutex_);
  Send(SilenceMessage{++seq_});
}

void RoomChannel::Share(const std::string& line) {
  const std::lock_guard lock(mutex_);
  Send(ShareMessage{++seq_, line});
}

void RoomChannel::End(const std::string& why) {
  const std::lock_guard lock(mutex_);
  // Even stopped: a room that nobody took up still says why it ended.
  outbox_.Publish(Encode(EndMessage{++seq_, why}));
}

void RoomChannel::Ping() {
  const std::lock_guard lock(mutex_);
  Send(PingMessage{seq_});
}

std::uint32_t RoomChannel::Seq() const {
  const std::lock_guard lock(mutex_);
  return seq_;
}

std::uint32_t RoomChannel::Stop() {
  const std::lock_guard lock(mutex_);
  // Taking the lock first lets a message under way finish, so the seq returned covers it.
  stopped_ = true;
  return seq_;
}

// ---- RoomTerminal --------------------------------------------------------------

RoomTerminal::RoomTerminal(RoomChannel& channel, TimeSource& time, KeyFilter filter,
                           Presented presented)
    : channel_(channel),
      time_(time),
      filter_(std::move(filter)),
      presented_(std::move(presented)) {}

void RoomTerminal::Offer(int seat, const std::vector<Text>& keys) {
  {
    const std::lock_guard lock(mutex_);
    for (const Text& key : keys) {
      // With 60 keys waiting and 10 offered, the first 4 are queued and the other 6 dropped.
      if (waiting_.size() >= kMaxWaiting) break;
      waiting_.push_back({seat, key});
    }
  }
  arrived_.notify_one();
}

void RoomTerminal::End() {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  arrived_.notify_one();
}

void RoomTerminal::Present(const FrameUpdate& update) {
  // Laid over the cells of earlier frames, because the channel compares whole screens.
  for (const CellChange& change : update.cells) cells_[change.index] = change.look.cell;
  channel_.Frame(cells_, update.cursor, update.all);
  // Frame has let the channel's lock go by now, so the callback may use the channel itself.
  if (presented_) presented_();
}

bool RoomTerminal::Take(std::unique_lock<std::mutex>& lock, KeyBuffer& keys) {
  // Comes before the queue is looked at: a poll or wait begun after the end throws, and keys still
  // waiting are not delivered.
  if (ended_) throw ProgramExit{0, 0};
  bool any = false;
  while (!waiting_.empty()) {
    const SeatKey key = std::move(waiting_.front());
    waiting_.pop_front();
    // The filter reads the game's state, which only this thread changes;
    // the lock is let go meanwhile so that the seats never wait on it.
    lock.unlock();
    const bool counts = filter_(key);
    lock.lock();
    if (counts) {
      keys.Push(key.key);
      any = true;
    }
  }
  return any;
}

void RoomTerminal::PollKeys(KeyBuffer& keys) {
  std::unique_lock lock(mutex_);
  Take(lock, keys);
}

Woken RoomTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (Take(lock, keys)) return {};
    if (!until) {
      arrived_.wait(lock);
      continue;
    }
    // Worked out anew each round, so waking for keys that the filter drops does not push the
    // deadline back.
    const Nanos left = *until - time_.Now();
    if (left <= Nanos(0)) return {};
    arrived_.wait_for(lock, left);
  }
}

// ---- RoomSink ------------------------------------------------------------------

void RoomSink::Play(const ScheduledTone& tone) {
  constexpr std::int64_t kMost = std::numeric_limits<std::uint32_t>::max();
  // The room gets a delay from now, not a time on this clock: a start at 500 units when it is 460
  // gives 40, and a start already past gives 0.
  const std::int64_t delay = tone.start_units - ToneUnitsAt(time_.Now());
  channel_.Tone(static_cast<std::uint32_t>(tone.frequency_hz),
                static_cast<std::uint32_t>(std::clamp<std::int64_t>(delay, 0, kMost)),
                static_cast<std::uint32_t>(std::clamp<std::int64_t>(tone.length_units, 1, kMost)));
}

}  // namespace console::room
