#include "room/referee.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "room/nats_link.hpp"
#include "room/room_code.hpp"
#include "room/subjects.hpp"

extern char** environ;

namespace room {
namespace {

using namespace console::room;

// Sent by the referee to itself: a room was taken, look at the queue group.
constexpr int kWake = SIGUSR1;

class Referee {
 public:
  explicit Referee(const RefereePlan& plan) : plan_(plan), link_(plan.server) {
    Admit();
    link_.Flush(2000);
  }

  // Reaps rooms as they end, until a stop signal; then ends the rest, or
  // first lets them play to their end for the drain's time.
  int Run(const sigset_t& signals) {
    int signal = 0;
    while (signal != SIGTERM && signal != SIGINT && signal != SIGHUP) {
      sigwait(&signals, &signal);
      Reap();
      Admit();
    }
    if (signal == SIGTERM && plan_.drain_seconds > 0) Drain(signals);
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
    }
    link_.Flush(2000);
  }

  // No new rooms; the rooms playing end by themselves, or at the drain's
  // end, or at the next stop signal.
  void Drain(const sigset_t& signals) {
    {
      const std::lock_guard lock(mutex_);
      draining_ = true;
    }
    Admit();
    std::fprintf(stderr, "lettervloed-room: draining for at most %d s\n", plan_.drain_seconds);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(plan_.drain_seconds);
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
    if (static_cast<int>(rooms_.size()) >= plan_.most_rooms) {
      link_.Publish(std::string(m.reply), Encode(Reply(Refused{kNoRoomFree})));
      return;
    }
    const std::string code = RoomCodeText(NewRoomCode());
    const std::string reply(m.reply);
    std::vector<std::string> args = {plan_.program, "--server",   plan_.server,
                                     "--room",      code,         "--reply",
                                     reply,         "--replicas", std::to_string(plan_.replicas)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The opener's pad in the room's environment, which only its user reads
    // (the command line any user of the host may).
    const std::string named = std::string(kPadVariable) + "=";
    std::string pad = named + TokenHex(request.message->pad);
    std::vector<char*> environment = {pad.data()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!std::string_view(*variable).starts_with(named)) environment.push_back(*variable);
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
    if (failed != 0) {
      link_.Publish(reply, Encode(Reply(Refused{kNoRoomFree})));
      return;
    }
    rooms_.insert(pid);
    // The main thread leaves the queue group once the last room is taken.
    if (static_cast<int>(rooms_.size()) >= plan_.most_rooms) kill(getpid(), kWake);
  }

  void Reap() {
    const std::lock_guard lock(mutex_);
    pid_t pid;
    while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) rooms_.erase(pid);
  }

  RefereePlan plan_;
  NatsLink link_;
  std::mutex mutex_;
  std::set<pid_t> rooms_;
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
