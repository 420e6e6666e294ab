/*
 * Opens a room or joins one over NATS, then runs a local console as its screen. RunOpen asks for a
 * room, keeps the token it gets and hands over to RunJoin, which takes a seat, sets up terminal
 * and sound, and lets ThinScreen run until the room ends. Room messages cross from the library's
 * thread to the screen's through Inbox, while a third thread sends heartbeats and watches for
 * silence. The token ties the steps together: it is stored by room name, offered when joining and
 * sent with each message from the seat.
 */
#include "client/join.hpp"

#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "client/screen_order.hpp"
#include "console/console.hpp"
#include "console/curses/hand_back.hpp"
#include "console/curses/real_clock.hpp"
#include "console/room/room_messages.hpp"
#include "console/sdl/audio_device.hpp"
#include "room/nats_link.hpp"
#include "room/room_code.hpp"
#include "room/subjects.hpp"

namespace client {
namespace {

using namespace std::chrono_literals;
using namespace console::room;
using console::Nanos;

// The referee pings once a second: this long without a word, it is gone.
constexpr Nanos kLostAfter = 3s;
constexpr Nanos kHeartbeatEvery = 2s;
constexpr int kRequestMs = 3000;

// Where a seat's token is kept, so that joining again takes the seat back:
// $XDG_STATE_HOME/lettervloed/kamers/NAME (or ~/.local/state/...).
std::string TokenPath(const std::string& name) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_STATE_HOME counts as unset. With no HOME either the path is empty: KeepToken then
  // does nothing and KeptToken finds no token.
  std::string dir = state != nullptr && *state != '\0' ? std::string(state)
                    : home != nullptr                  ? std::string(home) + "/.local/state"
                                                       : std::string();
  if (dir.empty()) return {};
  mkdir(dir.c_str(), 0700);
  for (const char* part : {"/lettervloed", "/kamers"}) {
    dir += part;
    mkdir(dir.c_str(), 0700);
  }
  return dir + "/" + name;
}

// A missing file and one shorter than a token both count as no token, so the join goes ahead
// without one.
std::optional<Token> KeptToken(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Token token{};
  if (!in.read(reinterpret_cast<char*>(token.data()), token.size())) return std::nullopt;
  return token;
}

void KeepToken(const std::string& path, const Token& token) {
  if (path.empty()) return;
  // A file created under this mask gets mode 0600, readable by its owner only. The mask belongs to
  // the whole process, so the old one is put back.
  const mode_t before = umask(077);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(token.data()), token.size());
  umask(before);
}

Nanos Monotonic() {
  return console::RealClock::ReadMonotonic();
}

// The room's messages as they arrive on the library's thread, for the
// screen's thread, which the eventfd wakes.
class Inbox {
 public:
  // Non-blocking, so that Take returns an empty queue when nothing has come instead of hanging in
  // read.
  Inbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Inbox() { close(fd_); }
  int Fd() const { return fd_; }

  void Put(std::string_view bytes) {
    {
      const std::lock_guard lock(mutex_);
      messages_.emplace_back(bytes);
      heard_ = Monotonic();
    }
    // Woken only after the message is queued, so the reader that wakes finds it.
    Wake();
  }
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
  }
  std::deque<std::string> Take() {
    std::uint64_t count;
    // The counter is cleared before the queue is emptied. A Put in between costs one needless
    // wake-up; the other way round its wake-up could be lost with the message still queued.
    [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }
  Nanos Heard() const {
    const std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  int fd_;
  mutable std::mutex mutex_;
  std::deque<std::string> messages_;
  // Starts at construction, so a room that never speaks is also given up after kLostAfter.
  Nanos heard_ = Monotonic();
};

// The screen's thread alone uses order_, cells_, shared_ and ending_, which therefore need no
// lock. The heartbeat thread shares only inbox_, lost_, leaving_ and the link with it.
class ThinScreen {
 public:
  ThinScreen(room::NatsLink& link, std::string name, const Seated& seat)
      : link_(link), name_(std::move(name)), seat_(seat) {
    // Subscribed before Run fetches the kept screen, so that what is sent meanwhile waits in the
    // inbox. The callback holds `this`: the object must stay where it is.
    link_.Subscribe(room::ScreenSubject(name_),
                    [this](const room::NatsMessage& m) { inbox_.Put(m.data); });
    link_.Flush(kRequestMs);
    link_.OpenBucket(room::kScreenBucket);
  }

  int Fd() const { return inbox_.Fd(); }
  const std::vector<std::string>& Shared() const { return shared_; }
  const std::string& Ending() const { return ending_; }

  // The screen's loop, on the opened console, until the room ends.
  int Run() {
    console::OpenConsole();
    std::thread beat([this] { Beat(); });
    // Ends the heartbeat thread on every way out, exceptions included, as destroying a joinable
    // std::thread terminates the program. Declared after `beat`, it is destroyed first.
    struct Stop {
      ThinScreen& screen;
      std::thread& beat;
      ~Stop() {
        screen.Leave();
        beat.join();
      }
    } stop{*this, beat};
    Reload();
    for (;;) {
      for (const std::string& bytes : inbox_.Take()) Apply(bytes);
      // Checked after the queue is drained, so an end message that did arrive keeps its own
      // reason.
      if (lost_ && ending_.empty()) ending_ = room::kConnectionLost;
      if (!ending_.empty()) break;
      const console::Text key = console::ReadKey();
      // Seats below 1 only watch, and their keys are not sent.
      if (!key.empty() && seat_.seat >= 1) SendKey(key);
    }
    console::CloseConsole();
    return ending_ == room::kConnectionLost ? 1 : 0;
  }

 private:
  // The whole screen, as the room keeps it, unless it is older than ours.
  void Reload() {
    const std::optional<std::string> whole = link_.Get(name_);
    if (!whole) return;
    const Decoded<ScreenMessage> decoded = DecodeScreen(*whole);
    if (!decoded.message) return;
    const auto* frame = std::get_if<FrameMessage>(&*decoded.message);
    if (frame != nullptr && order_.Kept(frame->seq)) Show(*frame);
  }

  void Apply(const std::string& bytes) {
    const Decoded<ScreenMessage> decoded = DecodeScreen(bytes);
    if (!decoded.message || !ending_.empty()) return;
    const ScreenMessage& message = *decoded.message;
    const std::uint32_t seq = SeqOf(message);
    const bool ping = std::holds_alternative<PingMessage>(message);
    // A message is applied only when the order says so. After a gap the kept screen is loaded
    // first and the same message is judged again, since that screen may already include it. Took
    // is called only for messages that are applied.
    ScreenOrder::Step step = order_.Arrived(seq, ping);
    if (step == ScreenOrder::Step::kReload) {
      Reload();  // a message went missing
      step = order_.Arrived(seq, ping);
    }
    if (step != ScreenOrder::Step::kApply) return;
    order_.Took(seq);
    struct Visitor {
      ThinScreen& s;
      void operator()(const FrameMessage& m) const { s.Show(m); }
      void operator()(const ToneMessage& m) const {
        const double ticks = static_cast<double>(m.length_units) / console::kToneUnitsPerTick;
        console::Tone(static_cast<int>(m.frequency_hz), ticks);
      }
      void operator()(const SilenceMessage&) const { console::Tone(1000, 0); }
      void operator()(const ShareMessage& m) const { s.shared_.push_back(m.line); }
      void operator()(const EndMessage& m) const { s.ending_ = m.why.empty() ? "-" : m.why; }
      void operator()(const PingMessage&) const {}
      // The terminal printed its seat before the screen opened.
      void operator()(const SeatingMessage&) const {}
    };
    std::visit(Visitor{*this}, message);
  }

  void Show(const FrameMessage& frame) {
    // cells_ lives on between frames: the runs are laid over what the last one left, then the
    // whole grid is written.
    ApplyRuns(frame.runs, cells_);
    console::WriteScreenCells(cells_);
    console::MoveCursor(frame.cursor.row, frame.cursor.col, frame.cursor.visible);
  }

  void SendKey(const console::Text& key) {
    link_.Publish(room::SeatSubject(name_),
                  Encode(SeatMessage{SeatKind::kKeys, seat_.token, {key}}));
  }

  // The heartbeat, and the watch for a silent room.
  void Beat() {
    // Held except during wait_for, so once Leave has set leaving_ no further heartbeat can go out
    // after the leave message.
    std::unique_lock lock(beat_mutex_);
    // Zero normally lies far back on the monotonic clock, so the first heartbeat goes out at once.
    Nanos sent{};
    while (!leaving_) {
      const Nanos now = Monotonic();
      if (now - sent >= kHeartbeatEvery) {
        link_.Publish(room::SeatSubject(name_),
                      Encode(SeatMessage{SeatKind::kHeartbeat, seat_.token, {}}));
        sent = now;
      }
      if (now - inbox_.Heard() > kLostAfter && !lost_) {
        lost_ = true;
        // No message will come to wake the screen's thread now, so it is woken by hand to see
        // lost_.
        inbox_.Wake();
      }
      // Sets how late both checks can be: silence is noticed about 3 to 3.25 s after the last
      // message. Leave cuts the wait short.
      beat_wake_.wait_for(lock, 250ms);
    }
  }

  void Leave() {
    {
      const std::lock_guard lock(beat_mutex_);
      leaving_ = true;
    }
    beat_wake_.notify_one();
    link_.Publish(room::SeatSubject(name_), Encode(SeatMessage{SeatKind::kLeave, seat_.token, {}}));
    // Gives the leave message time to go out before the link is closed.
    link_.Flush(500);
  }

  room::NatsLink& link_;
  std::string name_;
  Seated seat_;
  Inbox inbox_;
  console::ScreenCells cells_{};
  ScreenOrder order_;
  std::vector<std::string> shared_;
  std::string ending_;
  std::atomic<bool> lost_ = false;
  std::mutex beat_mutex_;
  std::condition_variable beat_wake_;
  bool leaving_ = false;
};

// The seat, or the message why there is none.
std::optional<Seated> TakeSeat(room::NatsLink& link, const std::string& name,
                               const std::string& token_path) {
  const Token pad = room::NewToken();  // as in RunOpen
  const room::NatsReply reply = link.Request(
      room::JoinSubject(name), Encode(JoinRequest{pad, KeptToken(token_path)}), kRequestMs);
  // Nobody listens on the room's join subject, so the room itself is gone. An answer that cannot
  // be read is reported as a lost connection further down.
  if (reply.outcome == room::NatsReply::Outcome::kNoResponders) {
    std::fprintf(stderr, "lettervloed: %s\n", room::kRoomGone);
    return std::nullopt;
  }
  const Decoded<Reply> decoded = DecodeReply(reply.data);
  const Reply* answer = decoded.message ? &*decoded.message : nullptr;
  if (const auto* refused = answer ? std::get_if<Refused>(answer) : nullptr) {
    std::fprintf(stderr, "lettervloed: %s\n", refused->why.c_str());
    return std::nullopt;
  }
  const auto* seated = answer ? std::get_if<Seated>(answer) : nullptr;
  if (seated == nullptr) {
    std::fprintf(stderr, "lettervloed: %s\n", room::kConnectionLost);
    return std::nullopt;
  }
  // XOR with the same pad restores the token: 0x5A sent as 0x66 under 0x3C comes back as 0x66 ^
  // 0x3C = 0x5A.
  const Seated seat{seated->seat, Masked(seated->token, pad)};
  KeepToken(token_path, seat.token);
  return seat;
}

}  // namespace

int RunOpen(JoinPlan plan) {
  if (plan.server.empty()) plan.server = room::kDefaultServer;
  try {
    room::NatsLink link(plan.server);
    // The token comes back XOR this, as others may read the reply.
    const Token pad = room::NewToken();
    const room::NatsReply reply =
        link.Request(room::kOpenSubject, Encode(OpenRequest{pad}), kRequestMs);
    const Decoded<Reply> decoded = DecodeReply(reply.data);
    const auto* opened = decoded.message ? std::get_if<Opened>(&*decoded.message) : nullptr;
    if (opened == nullptr) {
      const auto* refused = decoded.message ? std::get_if<Refused>(&*decoded.message) : nullptr;
      std::fprintf(stderr, "lettervloed: %s\n",
                   refused != nullptr ? refused->why.c_str() : room::kNoReferee);
      return 1;
    }
    const std::optional<room::RoomCode> code = room::ParseRoomCode(opened->code);
    if (!code) return 1;
    // Stored under the name RunJoin will look up, so that joining offers the token of the room
    // just opened.
    KeepToken(TokenPath(room::RoomCodeName(*code)), Masked(opened->token, pad));
    std::printf(
        "Kamer %s\n"
        "  in een terminal: lettervloed --join %s --server %s\n"
        "  in de pagina:    ?kamer=%s\n"
        "Druk op Enter om te beginnen.\n",
        opened->code.c_str(), opened->code.c_str(), plan.server.c_str(), opened->code.c_str());
    std::fflush(stdout);
    // The code stays on the screen until the opener has read it.
    for (int c = 0; c != '\n' && c != EOF;) c = std::getchar();
    plan.code = opened->code;
  } catch (const room::NatsError& failure) {
    std::fprintf(stderr, "lettervloed: %s\n", failure.what());
    return 1;
  }
  // The link above is closed by now; RunJoin makes its own, to the server already filled in.
  return RunJoin(std::move(plan));
}

// Returns 2 for a malformed code, 1 when there is no seat or the link fails, and otherwise the
// status of the screen's loop.
int RunJoin(JoinPlan plan) {
  const std::optional<room::RoomCode> code = room::ParseRoomCode(plan.code);
  if (!code) {
    std::fprintf(stderr, "lettervloed: not a room code: %s\n", plan.code.c_str());
    return 2;
  }
  const std::string name = room::RoomCodeName(*code);
  if (plan.server.empty()) plan.server = room::kDefaultServer;
  // The library's threads leave the stop signals to the terminal's wait.
  sigset_t signals, before;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT})
    sigaddset(&signals, s);
  // Threads inherit the mask of the thread that starts them, so this must come before the link is
  // made. The old mask returns once the link and its subscription exist.
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  try {
    room::NatsLink link(plan.server);
    const std::optional<Seated> seat = TakeSeat(link, name, TokenPath(name));
    if (!seat) return 1;
    if (seat->seat >= 1) {
      std::printf("U bent speler %d\n", seat->seat);
    } else {
      std::printf("U kijkt mee\n");
    }
    std::fflush(stdout);
    ThinScreen screen(link, name, *seat);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Must be set before the terminal is built from plan.terminal. `screen` is declared before
    // `terminal` and so outlives it, which keeps the descriptor open for as long as the terminal
    // may wait on it.
    plan.terminal.wake_fd = screen.Fd();
    console::RealClock clock;
    console::CursesTerminal terminal(clock, plan.terminal);
    const std::unique_ptr<console::AudioSink> sink = console::OpenAudioSink(plan.silent);
    console::InstallDevices({terminal, clock, *sink});
    const int status =
        console::RunHandingBack("lettervloed", terminal, *sink, [&] { return screen.Run(); });
    // Printed after the loop has closed the console, so the lines land on the ordinary terminal.
    for (const std::string& line : screen.Shared()) std::printf("%s\n", line.c_str());
    if (!screen.Ending().empty()) std::printf("%s\n", screen.Ending().c_str());
    return status;
  } catch (const room::NatsError& failure) {
    std::fprintf(stderr, "lettervloed: %s (%s)\n", room::kConnectionLost, failure.what());
    return 1;
  }
}

}  // namespace client
