// The order in which a thin screen takes a room's numbered messages: each
// only after the one before it, so that a frame (what changed since the
// frame before) is never drawn over a screen that lacks one. A gap sends
// the screen back to the whole screen the room keeps, which is taken only
// when it is newer than what is shown; till then the messages after the
// gap wait for a newer one. Pure: the caller reads and shows.
#pragma once

#include <cstdint>

namespace client {

class ScreenOrder {
 public:
  enum class Step {
    kSkip,    // already shown, or past a gap: nothing to do
    kApply,   // the next message: show it, then Took
    kReload,  // a gap: read the kept whole screen (Kept), then ask once more;
              // a message that still does not follow is dropped, and the next
              // ping reads the whole screen again
  };

  // What to do with a message numbered `seq`; a ping names the last seq
  // sent and is never applied itself.
  Step Arrived(std::uint32_t seq, bool ping) const;
  // The kept whole screen, numbered `seq`, was read: whether to show it
  // (only when it is newer than the screen shown).
  bool Kept(std::uint32_t seq);
  // The message numbered `seq` was applied.
  void Took(std::uint32_t seq) { seq_ = seq; }
  std::uint32_t Seq() const { return seq_; }

 private:
  std::uint32_t seq_ = 0;  // of the last message the screen shows
};

}  // namespace client
