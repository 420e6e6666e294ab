/*
 * Judges each number against the last one shown; Arrived changes nothing, the number moves only in
 * Took and Kept.
 */
#include "client/screen_order.hpp"

namespace client {

ScreenOrder::Step ScreenOrder::Arrived(std::uint32_t seq, bool ping) const {
  // With 5 shown, ping 6 reloads, while message 6 would apply and message 7 reload.
  if (ping) return seq > seq_ ? Step::kReload : Step::kSkip;
  if (seq <= seq_) return Step::kSkip;
  return seq == seq_ + 1 ? Step::kApply : Step::kReload;
}

bool ScreenOrder::Kept(std::uint32_t seq) {
  if (seq <= seq_) return false;  // shown already, or older
  seq_ = seq;
  return true;
}

}  // namespace client
