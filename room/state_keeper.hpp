// Keeps one room's state in the bucket while the room is this process's:
// put at each turn's start and put again every kLeaseRenewal (the lease),
// each time over the revision it put last, so that a room another referee
// has taken up is known at the next put and given up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "room/nats_link.hpp"
#include "room/room_state.hpp"

namespace room {

class StateKeeper {
 public:
  // The state as it stands now, asked on the keeper's thread or the caller's.
  using Compose = std::function<RoomState()>;
  // Told once, on the keeper's thread, when another owner has the room.
  using Lost = std::function<void()>;

  // `revision`: the one the room was taken up at, or 0 for a new room.
  StateKeeper(NatsBucket& bucket, std::string key, std::string owner, std::uint64_t revision,
              Compose compose, Lost lost);
  ~StateKeeper();
  StateKeeper(const StateKeeper&) = delete;
  StateKeeper& operator=(const StateKeeper&) = delete;

  // Puts the state now, on the caller's thread; false when the room is
  // another's (then Lost is not told).
  bool PutNow();
  // The state put soon, on the keeper's thread (a turn's start: the game
  // never waits on JetStream).
  void PutSoon();
  // Puts the state marked free and waits at most `wait` for another
  // referee to take it up; true when one did (nothing is put from then
  // on), false when none did (the state stands as not free again).
  bool HandOver(console::Nanos wait);
  // The room ended on purpose: its state goes, so that nobody takes it up.
  void Forget();

  const std::string& Owner() const { return owner_; }

 private:
  // With put_mutex_ held; false when the room is another's.
  bool Put(bool free);
  // Whether the state standing is another owner's.
  bool TakenByAnother();
  void Renew();

  NatsBucket& bucket_;
  std::string key_;
  std::string owner_;
  Compose compose_;
  Lost lost_;
  std::mutex put_mutex_;
  std::uint64_t revision_;
  bool gone_ = false;  // another's now, or forgotten: nothing more is put
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool soon_ = false;
  bool stopping_ = false;
  std::thread renewing_;
};

// This process's name as an owner: "HOST/PID".
std::string OwnerName();

}  // namespace room
