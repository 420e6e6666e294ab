#include "room/referee.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/curses/real_clock.hpp"
#include "room/nats_link.hpp"
#include "room/room_code.hpp"
#include "room/room_game.hpp"
#include "room/room_state.hpp"
#include "room/state_keeper.hpp"
#include "room/subjects.hpp"
#include "room/token_bucket.hpp"

extern char** environ;

namespace room {
namespace {

using namespace console::room;

// Sent by the referee to itself: a room was taken, look at the queue group.
constexpr int kWake = SIGUSR1;
// How often the leases are looked at.
constexpr timespec kLookEvery{0, 200'000'000};
// The longest a room handed over plays on before its next turn's start.
constexpr int kLongestTurnSeconds = 120;

using console::Nanos;

Nanos Monotonic() {
  return console::RealClock::ReadMonotonic();
}

class Referee {
 public:
  explicit Referee(const RefereePlan& plan)
      : plan_(plan),
        link_(plan.server),
        states_(link_, kStateBucket, kIdleLifetimeSeconds, plan.replicas),
        owner_(OwnerName()),
        words_(BuiltInWords()),
        opens_(kOpenBurstSeconds * plan.open_rate, plan.open_rate) {
    states_.Watch([this](const NatsBucket::Change& change) { OnState(change); });
    Admit();
    link_.Flush(2000);
  }

  // Reaps rooms as they end and takes up those whose referee is lost or
  // stopped, until a stop signal. Then SIGTERM lets the rooms playing go
  // on for the drain's time and hands the rest over to another referee at
  // their next turns; the rest end.
  int Run(const sigset_t& signals) {
    int signal = 0;
    while (signal != SIGTERM && signal != SIGINT && signal != SIGHUP) {
      signal = sigtimedwait(&signals, nullptr, &kLookEvery);
      Reap();
      Admit();
      TakeUpLapsed();
    }
    if (signal == SIGTERM && plan_.drain_seconds > 0) Drain(signals);
    if (signal == SIGTERM) HandOver(signals);
    const std::lock_guard lock(mutex_);
    for (const pid_t pid : rooms_) kill(pid, SIGTERM);
    for (const pid_t pid : rooms_) waitpid(pid, nullptr, 0);
    return 0;
  }

 private:
  // In the queue group only while a room is free and the referee is not
  // draining: a full one takes no request at all, so another referee does.
  void Admit() {
    bool take = false;
    {
      const std::lock_guard lock(mutex_);
      take = !draining_ && static_cast<int>(rooms_.size()) < plan_.most_rooms;
    }
    if (take && taking_ == nullptr) {
      taking_ = &link_.Subscribe(
          kOpenSubject, [this](const NatsMessage& m) { OnOpen(m); }, kRefereeQueue);
    } else if (!take && taking_ != nullptr) {
      link_.Unsubscribe(*taking_);
      taking_ = nullptr;
    } else {
      return;
    }
    link_.Flush(2000);
  }

  void StopTaking() {
    {
      const std::lock_guard lock(mutex_);
      draining_ = true;
    }
    Admit();
  }

  // No new rooms; the rooms playing end by themselves, or at the drain's
  // end, or at the next stop signal.
  void Drain(const sigset_t& signals) {
    StopTaking();
    std::fprintf(stderr, "lettervloed-room: draining for at most %d s\n", plan_.drain_seconds);
    AwaitRooms(signals, plan_.drain_seconds);
  }

  // Each room goes to another referee at its next turn's start, when there
  // is one with a room free (it hears a request to open that it does not
  // answer): one in the queue group.
  void HandOver(const sigset_t& signals) {
    StopTaking();
    {
      const std::lock_guard lock(mutex_);
      if (rooms_.empty()) return;
    }
    if (link_.Request(kOpenSubject, "", 500).outcome == NatsReply::Outcome::kNoResponders) return;
    {
      const std::lock_guard lock(mutex_);
      std::fprintf(stderr, "lettervloed-room: handing %zu rooms over\n", rooms_.size());
      for (const pid_t pid : rooms_) kill(pid, kHandOver);
    }
    AwaitRooms(signals, kLongestTurnSeconds);
  }

  // Until every room has ended, or for `most_seconds`, or until a stop
  // signal.
  void AwaitRooms(const sigset_t& signals, int most_seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(most_seconds);
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (rooms_.empty()) return;
      }
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return;
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      const timespec wait{static_cast<time_t>(seconds.count()),
                          static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
      const int signal = sigtimedwait(&signals, nullptr, &wait);
      if (signal > 0 && signal != SIGCHLD && signal != kWake) return;
      Reap();
    }
  }

  void OnOpen(const NatsMessage& m) {
    const Decoded<OpenRequest> request = DecodeOpen(m.data);
    if (!request.message || m.reply.empty()) return;
    const std::lock_guard lock(mutex_);
    const std::string reply(m.reply);
    if (static_cast<int>(rooms_.size()) >= plan_.most_rooms ||
        opens_.Take(1, console::RealClock::ReadMonotonic()) == 0 ||
        !Spawn(RoomCodeText(NewRoomCode()), {"--reply", reply}, request.message->pad)) {
      link_.Publish(reply, Encode(Reply(Refused{kNoRoomFree})));
    }
  }

  // Each room's state as it is put, on the watch's thread; read only when
  // it changed, as most puts renew the lease with the same state.
  void OnState(const NatsBucket::Change& change) {
    const std::string key(change.key);
    const std::lock_guard lock(leases_mutex_);
    const auto known = leases_.find(key);
    if (change.deleted) {
      if (known != leases_.end()) leases_.erase(known);
      return;
    }
    if (known == leases_.end() || known->second.value != change.value) {
      auto state = DecodeState(change.value);
      // Not a room this referee could play: not watched.
      if (!state.message || state.message->words != words_) {
        if (known != leases_.end()) leases_.erase(known);
        return;
      }
      Lease& lease = leases_[key];
      lease.value = change.value;
      lease.state = std::move(*state.message);
    }
    Lease& lease = leases_[key];
    lease.revision = change.revision;
    lease.seen = Monotonic();
  }

  // The rooms whose state was not put again for the lease's lapse, or was
  // put free, taken up while this referee has rooms free: of the referees
  // that put over the revision seen, one does.
  void TakeUpLapsed() {
    std::vector<std::pair<std::string, Lease>> lapsed;
    {
      const std::lock_guard lock(leases_mutex_);
      const Nanos now = Monotonic();
      for (auto& [key, lease] : leases_) {
        if (lease.tried != lease.revision && (lease.state.free || now - lease.seen > kLeaseLapse)) {
          lease.tried = lease.revision;
          lapsed.emplace_back(key, lease);
        }
      }
    }
    for (auto& [key, lease] : lapsed) {
      const std::lock_guard lock(mutex_);
      if (draining_ || static_cast<int>(rooms_.size()) >= plan_.most_rooms) return;
      const std::optional<RoomCode> code = ParseRoomCode(key);
      if (!code) continue;
      if (!lease.state.free) {
        // The watch may lag behind, or the store may have been out for all:
        // the state as it stands decides.
        const std::optional<NatsEntry> standing = states_.Get(key);
        if (!standing) {
          ForgiveOutage();
          return;
        }
        if (standing->revision != lease.revision) {
          OnState({key, standing->value, standing->revision, false});
          continue;
        }
      }
      RoomState& state = lease.state;
      state.owner = owner_;
      state.free = false;
      const std::optional<std::uint64_t> claimed =
          states_.Update(key, EncodeState(state), lease.revision);
      if (claimed) Spawn(RoomCodeText(*code), {"--take", std::to_string(*claimed)});
    }
    if (!lapsed.empty()) Admit();
  }

  // JetStream did not answer: no room could put its state meanwhile, so
  // every lease counts again from now.
  void ForgiveOutage() {
    const std::lock_guard lock(leases_mutex_);
    const Nanos now = Monotonic();
    for (auto& [key, lease] : leases_) {
      lease.seen = now;
      lease.tried = 0;
    }
  }

  // A room's process, with mutex_ held; false when none started. The
  // server's URL (it may hold the referee's password) and the opener's pad
  // go in the room's environment, which only its user reads, not on its
  // command line, which any user of the host may.
  bool Spawn(const std::string& code, const std::vector<std::string>& more,
             const std::optional<Token>& pad = std::nullopt) {
    std::vector<std::string> args = {plan_.program, "--room", code, "--replicas",
                                     std::to_string(plan_.replicas)};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> given = {std::string(kServerVariable) + "=" + plan_.server};
    if (pad) given.push_back(std::string(kPadVariable) + "=" + TokenHex(*pad));
    std::vector<char*> environment;
    for (std::string& variable : given) environment.push_back(variable.data());
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view name =
          std::string_view(*variable).substr(0, std::string_view(*variable).find('='));
      if (name != kServerVariable && name != kPadVariable) environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    // The room starts with no signal blocked, as a program does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, plan_.program.c_str(), nullptr, &attributes, argv.data(),
                                   environment.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return false;
    rooms_.insert(pid);
    // The main thread leaves the queue group once the last room is taken.
    if (static_cast<int>(rooms_.size()) >= plan_.most_rooms) kill(getpid(), kWake);
    return true;
  }

  void Reap() {
    const std::lock_guard lock(mutex_);
    pid_t pid;
    while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) rooms_.erase(pid);
  }

  // What the watch last told of a room's state.
  struct Lease {
    std::uint64_t revision = 0;
    std::string value;
    RoomState state;          // read from value
    Nanos seen{};             // when that revision came
    std::uint64_t tried = 0;  // the revision last tried to take up
  };

  RefereePlan plan_;
  NatsLink link_;
  NatsBucket states_;
  std::string owner_;
  std::string words_;
  std::mutex leases_mutex_;
  std::map<std::string, Lease> leases_;
  std::mutex mutex_;
  std::set<pid_t> rooms_;
  TokenBucket opens_;
  bool draining_ = false;
  NatsLink::Subscription* taking_ = nullptr;  // the main thread's
};

}  // namespace

int RunReferee(const RefereePlan& plan) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, kWake}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    Referee referee(plan);
    std::fprintf(stderr, "lettervloed-room: taking rooms on %s\n", plan.server.c_str());
    return referee.Run(signals);
  } catch (const NatsError& failure) {
    std::fprintf(stderr, "lettervloed-room: %s\n", failure.what());
    return 1;
  }
}

}  // namespace room
