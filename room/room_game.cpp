#include "room/room_game.hpp"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "console/console.hpp"
#include "console/curses/real_clock.hpp"
#include "console/devices.hpp"
#include "console/room/room_console.hpp"
#include "game/game_code.hpp"
#include "room/nats_link.hpp"
#include "room/room_state.hpp"
#include "room/seats.hpp"
#include "room/state_keeper.hpp"
#include "room/subjects.hpp"
#include "shell/program.hpp"

namespace room {
namespace {

using console::Nanos;
using namespace console::room;

// The ways a room ends, as its clients are told.
constexpr char kClosed[] = "de kamer is gesloten";
constexpr char kOpenerLeft[] = "speler 1 heeft de kamer verlaten";
constexpr char kIdle[] = "de kamer is gesloten: er speelde niemand meer";
constexpr char kStopped[] = "de scheidsrechter is gestopt";
constexpr int kKeepAgainEvery = 5;  // pings
// A room taken up numbers its messages on this far above the last seq it
// was kept with, which its old referee may have passed since.
constexpr std::uint32_t kSeqMargin = 1000;
// How long a room handed over waits for another referee to take it up.
constexpr Nanos kHandOverWait = std::chrono::seconds(2);

class NatsOutbox final : public RoomOutbox {
 public:
  NatsOutbox(NatsLink& link, std::string name)
      : link_(link), name_(std::move(name)), subject_(ScreenSubject(name_)) {}
  void Publish(const Bytes& message) override { link_.Publish(subject_, message); }
  void KeepScreen(const Bytes& whole) override { link_.PutWithoutAck(name_, whole); }
  void KeepSeating(const Bytes& seating) override {
    link_.PutWithoutAck(SeatingKey(name_), seating);
  }

 private:
  NatsLink& link_;
  std::string name_;
  std::string subject_;
};

// The game's code: secret until the share line names it at the results.
game::CodedGame NewGameCode() {
  std::uint64_t bits = 0;
  FillRandom(&bits, sizeof bits);
  return {game::GameCode{bits % game::kGameCodeLimit}, std::nullopt};
}

Nanos Monotonic() {
  return console::RealClock::ReadMonotonic();
}

// The state a referee took the room up at, still standing at that
// revision, and of our words; else a NatsError: the room is not ours.
RoomState TakenState(NatsBucket& states, const std::string& name, std::uint64_t revision) {
  const std::optional<NatsEntry> standing = states.Get(name);
  if (!standing || standing->revision != revision) throw NatsError("the room is another's");
  console::room::Decoded<RoomState> decoded = DecodeState(standing->value);
  if (!decoded.message) throw NatsError("its state: " + std::string(decoded.refusal));
  if (decoded.message->words != BuiltInWords()) throw NatsError("its state is of other words");
  return std::move(*decoded.message);
}

Seats SeatsOf(const std::optional<RoomState>& taken, const Token& opener) {
  if (taken) return Seats(taken->seats, taken->watchers, Monotonic());
  return Seats(opener, Monotonic());
}

// Everything one room holds; the seats behind one lock, as joins and keys
// come on the library's threads and the rules ask on the game's.
class Room {
 public:
  explicit Room(const RoomPlan& plan)
      : name_(RoomCodeName(plan.code)),
        link_(plan.server, [this] { EndWith(""); }),
        states_(link_, kStateBucket, kIdleLifetimeSeconds, plan.replicas),
        taken_(plan.take == 0 ? std::nullopt
                              : std::optional(TakenState(states_, name_, plan.take))),
        outbox_(link_, name_),
        channel_(outbox_, taken_ ? taken_->seq + kSeqMargin : 0),
        terminal_(
            channel_, clock_, [this](const SeatKey& key) { return Counts(key); },
            [this] { GameMoved(); }),
        sink_(channel_, clock_),
        opener_(taken_ ? taken_->seats[1]->token : NewToken()),
        seats_(SeatsOf(taken_, opener_)),
        game_(taken_ ? taken_->game : std::nullopt),
        keeper_(
            states_, name_, OwnerName(), plan.take, [this] { return StateNow(); },
            [this] { GiveUp(); }) {
    // Ours before anything is sent: of two referees taking it up, one does.
    if (!keeper_.PutNow()) throw NatsError("the room is another's");
    link_.OpenBucket(kScreenBucket, kIdleLifetimeSeconds, plan.replicas);
    link_.Subscribe(JoinSubject(name_), [this](const NatsMessage& m) { OnJoin(m); });
    link_.Subscribe(SeatSubject(name_), [this](const NatsMessage& m) { OnSeat(m); });
    {
      const std::lock_guard lock(mutex_);
      ShowSeating(Monotonic());
    }
    link_.Flush(2000);
    if (taken_) {
      opener_came_ = true;  // heard from by the referee before
    } else {
      link_.Publish(plan.reply,
                    Encode(Reply(Opened{RoomCodeText(plan.code), Masked(opener_, plan.pad)})));
    }
  }

  int Play(const sigset_t& stops) {
    std::thread pinger([&] { Ping(stops); });
    console::InstallDevices({terminal_, clock_, sink_});
    shell::RunSettings settings;
    // Each game of the room from a secret code of its own.
    settings.next_game = [](const game::WordListId&) {
      return shell::GameChoices{.coded = NewGameCode()};
    };
    settings.game_running = [this](bool running) { GameRunning(running); };
    settings.turn_starts = [this](const game::TurnStart& at) { TurnStarts(at); };
    settings.share = [this](const std::string& line) { channel_.Share(line); };
    if (taken_ && taken_->game) {
      settings.coded = game::CodedGame{taken_->game->code, std::nullopt};
      settings.resume = taken_->game->at;
    }
    int status = 0;
    try {
      status = shell::RunLettervloed(std::move(settings));
      EndWith(kClosed);
    } catch (const console::ProgramExit& exit) {
      status = exit.status;
    }
    // A room another referee plays now says nothing and keeps its screen.
    if (!quiet_) {
      const std::string why = TakeWhy();
      if (!why.empty()) channel_.End(why);
      keeper_.Forget();
      link_.Delete(name_);
      link_.Delete(SeatingKey(name_));
    }
    link_.Flush(2000);
    done_ = true;
    pthread_kill(pinger.native_handle(), SIGTERM);
    pinger.join();
    return status;
  }

 private:
  bool Counts(const SeatKey& key) {
    const GameView view = ReadGameView(running_);
    const std::lock_guard lock(mutex_);
    return KeyCounts(key.seat, key.key, view, seats_.Held(Monotonic()));
  }

  // On the game's thread, after each frame: a game begun or over changes
  // the seats in play.
  void GameMoved() {
    const int in_play = SeatsInPlay(ReadGameView(running_));
    if (in_play == in_play_) return;  // only this thread changes it
    const std::lock_guard lock(mutex_);
    in_play_ = in_play;
    ShowSeating(Monotonic());
  }

  // Who sits where, to the room when it changed; with the seats' lock held,
  // so that the seatings go out in the order they were read.
  void ShowSeating(Nanos now) { channel_.Seating(seats_.Seating(in_play_, now)); }

  void OnJoin(const NatsMessage& m) {
    const Decoded<JoinRequest> request = DecodeJoin(m.data);
    if (!request.message || m.reply.empty()) return;
    Reply reply;
    {
      const std::lock_guard lock(mutex_);
      const Nanos now = Monotonic();
      reply = seats_.Join(*request.message, NewToken(), now);
      ShowSeating(now);
    }
    // The reply goes to an inbox others may read: the token is of use only
    // with the joiner's pad.
    if (auto* seated = std::get_if<Seated>(&reply)) {
      seated->token = Masked(seated->token, request.message->pad);
      if (seated->seat == 1) opener_came_ = true;
    }
    link_.Publish(std::string(m.reply), Encode(reply));
  }

  void OnSeat(const NatsMessage& m) {
    const Decoded<SeatMessage> decoded = DecodeSeat(m.data);
    if (!decoded.message) return;
    const SeatMessage& message = *decoded.message;
    const Nanos now = Monotonic();
    int seat = 0;
    int admitted = 0;
    {
      const std::lock_guard lock(mutex_);
      seat = seats_.SeatOf(message.token);
      if (seat < 0) return;  // no seat's token: nothing at all
      if (seat == 1) opener_came_ = true;
      if (message.kind == SeatKind::kLeave) {
        seats_.Leave(message.token);
      } else {
        seats_.Heard(message.token, now);
        admitted = seats_.Admit(seat, static_cast<int>(message.keys.size()), now);
      }
      ShowSeating(now);
    }
    if (message.kind == SeatKind::kLeave && seat == 1) EndWith(kOpenerLeft);
    if (admitted > 0) {
      terminal_.Offer(
          seat, std::vector<console::Text>(message.keys.begin(), message.keys.begin() + admitted));
    }
  }

  // The state as it stands, for the keeper.
  RoomState StateNow() {
    RoomState state;
    state.words = BuiltInWords();
    state.seq = channel_.Seq();
    const std::lock_guard lock(mutex_);
    const Nanos now = Monotonic();
    state.seats = seats_.Kept(now);
    state.watchers = seats_.Watchers();
    state.game = game_;
    return state;
  }

  // On the game's thread: a game over (or abandoned) leaves the room at
  // the menu, which a hand-over asked for during the game waited for.
  void GameRunning(bool running) {
    running_ = running;
    if (running) return;
    {
      const std::lock_guard lock(mutex_);
      game_.reset();
    }
    if (hand_over_) HandOver();
    keeper_.PutSoon();
  }

  // On the game's thread, at each turn's start: the state kept, or the
  // room handed over, when that was asked.
  void TurnStarts(const game::TurnStart& at) {
    {
      const std::lock_guard lock(mutex_);
      game_ = KeptGame{*game::Game.Code, at};
    }
    if (hand_over_) {
      HandOver();
    } else {
      keeper_.PutSoon();
    }
  }

  // To another referee, now: the channel falls silent first, so that
  // nothing of this room's follows the other's first screen. Without a
  // taker the room ends as its referee stops.
  void HandOver() {
    {
      const std::lock_guard lock(mutex_);
      if (handed_ || ended_) return;  // a room ending for its own reason ends
      handed_ = true;
    }
    channel_.Stop();
    if (keeper_.HandOver(kHandOverWait)) {
      GiveUp();
    } else {
      EndWith(kStopped);
    }
  }

  // Another referee plays the room now.
  void GiveUp() {
    channel_.Stop();
    quiet_ = true;
    EndWith("");
  }

  bool InGame() {
    const std::lock_guard lock(mutex_);
    return game_.has_value();
  }

  // Once a second: the room lives; a stop signal, an opener who never came
  // or an idle room ends it; kHandOver hands it over at its game's next turn
  // (at once when there is no game). Every few seconds the whole screen is
  // kept again, as a keep is sent without waiting for JetStream's answer and
  // is lost while a cluster's store chooses a new leader.
  void Ping(const sigset_t& stops) {
    const timespec second{1, 0};
    for (int pings = 1; !done_; ++pings) {
      const int signal = sigtimedwait(&stops, nullptr, &second);
      if (signal == kHandOver) {
        hand_over_ = true;
        if (!InGame()) HandOver();
        continue;
      }
      if (signal > 0) {
        if (!done_) EndWith(kStopped);
        continue;
      }
      channel_.Ping();
      if (pings % kKeepAgainEvery == 0) channel_.KeepAgain();
      Nanos last;
      {
        const std::lock_guard lock(mutex_);
        last = seats_.LastHeard();
        ShowSeating(Monotonic());  // a seat silent too long is away
      }
      if (Monotonic() - last > std::chrono::seconds(kIdleLifetimeSeconds)) EndWith(kIdle);
      if (!opener_came_ && pings > kOpenerWithinSeconds) EndWith(kOpenerNeverCame);
    }
  }

  // The first reason given ends the room; its game's next wait ends it.
  void EndWith(const std::string& why) {
    {
      const std::lock_guard lock(mutex_);
      if (ended_) return;
      ended_ = true;
      why_ = why;
    }
    terminal_.End();
  }
  std::string TakeWhy() {
    const std::lock_guard lock(mutex_);
    return why_;
  }

  std::string name_;
  console::RealClock clock_;
  NatsLink link_;
  NatsBucket states_;
  std::optional<RoomState> taken_;  // the state a referee took the room up at
  NatsOutbox outbox_;
  RoomChannel channel_;
  RoomTerminal terminal_;
  RoomSink sink_;
  Token opener_;
  std::mutex mutex_;
  Seats seats_;
  bool ended_ = false;
  std::string why_;
  std::atomic<bool> opener_came_ = false;
  std::optional<KeptGame> game_;  // the game at its last turn's start
  bool handed_ = false;
  bool running_ = false;             // the game's thread only
  int in_play_ = game::kMaxPlayers;  // changed on the game's thread, with the lock held
  std::atomic<bool> done_ = false;
  std::atomic<bool> hand_over_ = false;
  std::atomic<bool> quiet_ = false;  // another referee's room now
  // Last: its thread asks for the state from all of the above.
  StateKeeper keeper_;
};

}  // namespace

int RunRoom(const RoomPlan& plan) {
  // The stop signals wait for the pinger; every thread made from here on,
  // the library's too, keeps them blocked.
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, kHandOver}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  try {
    Room room(plan);
    return room.Play(stops);
  } catch (const NatsError& failure) {
    std::fprintf(stderr, "lettervloed-room: %s\n", failure.what());
    return 1;
  }
}

}  // namespace room
