/*
 * Holds a room by rewriting its state over the last known revision, so that a write by another
 * referee makes the next put fail. The renewal thread, PutNow, HandOver and Forget take
 * put_mutex_, which guards revision_ and gone_; PutSoon only raises a flag under wake_mutex_ and
 * wakes the thread. Once gone_ is set, Put writes nothing more.
 */
#include "room/state_keeper.hpp"

#include <unistd.h>

#include <climits>

namespace room {

using namespace std::chrono_literals;

std::string OwnerName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string name;
  // Blanks, control characters and bytes outside ASCII become '_', as the owner must be one word
  // in the state's text: "my host" with process 42 gives "my_host/42".
  for (const char* c = host; *c != '\0'; ++c) name += *c > ' ' && *c < 127 ? *c : '_';
  return (name.empty() ? "?" : name) + "/" + std::to_string(getpid());
}

StateKeeper::StateKeeper(NatsBucket& bucket, std::string key, std::string owner,
                         std::uint64_t revision, Compose compose, Lost lost)
    : bucket_(bucket),
      key_(std::move(key)),
      owner_(std::move(owner)),
      compose_(std::move(compose)),
      lost_(std::move(lost)),
      revision_(revision),
      renewing_([this] { Renew(); }) {}

StateKeeper::~StateKeeper() {
  {
    const std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  // The thread must be joined before the members it uses are destroyed; the wake-up spares waiting
  // out the rest of kLeaseRenewal.
  wake_.notify_one();
  renewing_.join();
}

bool StateKeeper::Put(bool free) {
  if (gone_) return false;
  RoomState state = compose_();
  state.owner = owner_;
  state.free = free;
  const std::string text = EncodeState(state);
  if (const auto revision = bucket_.Update(key_, text, revision_)) {
    revision_ = *revision;
    return true;
  }
  // Refused, or no answer: whose is it now?
  const std::optional<NatsEntry> standing = bucket_.Get(key_);
  if (!standing) {
    // Gone with a server that lost its memory: made again.
    if (const auto revision = bucket_.Update(key_, text, 0)) revision_ = *revision;
    return true;
  }
  const auto decoded = DecodeState(standing->value);
  // A put of ours may have landed although its answer was lost. The owner, not the revision,
  // settles it; a state that does not decode counts as another's.
  if (decoded.message && decoded.message->owner == owner_) {
    revision_ = standing->revision;  // ours still: the next put goes over it
    return true;
  }
  gone_ = true;
  return false;
}

bool StateKeeper::PutNow() {
  const std::lock_guard lock(put_mutex_);
  return Put(false);
}

void StateKeeper::PutSoon() {
  {
    const std::lock_guard lock(wake_mutex_);
    soon_ = true;
  }
  wake_.notify_one();
}

bool StateKeeper::TakenByAnother() {
  const std::optional<NatsEntry> standing = bucket_.Get(key_);
  if (!standing) return false;
  const auto decoded = DecodeState(standing->value);
  return standing->revision != revision_ && decoded.message && decoded.message->owner != owner_;
}

bool StateKeeper::HandOver(console::Nanos wait) {
  // Held through the whole wait, so that a renewal cannot put the state as not free while it is
  // being offered.
  const std::lock_guard lock(put_mutex_);
  if (!Put(true)) return true;
  const auto until = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
    if (TakenByAnother()) {
      gone_ = true;
      return true;
    }
  }
  // Nobody came; one that comes now finds the state not free, unless it
  // put first, and then the room is its.
  return !Put(false);
}

void StateKeeper::Forget() {
  const std::lock_guard lock(put_mutex_);
  // Set before the delete and under the lock: a later renewal would otherwise find no state and
  // make it again.
  gone_ = true;
  bucket_.Delete(key_);
}

void StateKeeper::Renew() {
  std::unique_lock wake(wake_mutex_);
  while (!stopping_) {
    wake_.wait_for(wake, kLeaseRenewal, [this] { return stopping_ || soon_; });
    if (stopping_) return;
    // Cleared before the put, so that a PutSoon arriving during it causes another put. The put
    // itself runs without wake_mutex_, which keeps PutSoon from waiting on the network.
    soon_ = false;
    wake.unlock();
    bool lost = false;
    {
      const std::lock_guard lock(put_mutex_);
      lost = !gone_ && !Put(false);
    }
    // Called with neither mutex held. Put has set gone_ by now, so later rounds do not report the
    // loss again.
    if (lost) lost_();
    wake.lock();
  }
}

}  // namespace room
