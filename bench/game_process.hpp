// The game as a child process on its own 80 x 25 pseudo-terminal: keys go in,
// everything it writes goes through the screen model, and every read is
// timed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/basics.hpp"
#include "bench/process_load.hpp"
#include "bench/screen_model.hpp"
#include "bench/update_cost.hpp"
#include "tests/support/child_process.hpp"

namespace bench {

inline const std::string kMenuPrompt = "Kies een mogelijkheid";

// One moment on both clocks: the steady one for lengths, the realtime one
// for where in its second (or tick) something happened.
struct Instant {
  Steady::time_point mono;
  Wall::time_point real;
};

Instant Now();

// One screen update: the bytes from the first one after a quiet spell until
// the output is quiet again.
struct Update {
  Instant first;        // arrival of its first byte
  ProcSample at_first;  // the game's counters then
  std::size_t bytes = 0;
  Change change;
};

// The moment a text (or a screen) showed: the arrival of the bytes that
// completed it.
struct Seen {
  Instant at;
  ProcSample sample;
};

using ScreenTest = std::function<bool(const ScreenModel&)>;

// Some row shows `text`.
ScreenTest Text(std::string text);

class GameProcess {
 public:
  // The output is silent this long: the frame is complete.
  static constexpr auto kQuiet = 50ms;

  // Starts `path` with `args`; no read waits past `run_limit`.
  GameProcess(const std::string& path, const std::vector<std::string>& args,
              Steady::time_point run_limit);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return child_.Pid(); }
  const Instant& exec_time() const { return exec_; }
  const Instant& first_arrival() const { return first_arrival_; }
  const Instant& last_arrival() const { return last_arrival_; }
  std::size_t bytes_received() const { return bytes_; }
  const ScreenModel& screen() const { return screen_; }

  // Types `keys`; returns the moment just before they went out.
  Steady::time_point Send(std::string_view keys);

  // Reads what the game sends until `deadline`, within the run's time limit;
  // true as soon as some bytes arrived.
  bool Pump(Steady::time_point deadline);

  std::optional<Seen> Await(const ScreenTest& shown, Steady::duration timeout);
  Seen Expect(const ScreenTest& shown, Steady::duration timeout, const std::string& what);
  Seen Expect(const std::string& text, Steady::duration timeout);

  void WaitQuiet(Steady::duration timeout = 3s);

  std::optional<Update> NextUpdate(Steady::duration timeout);
  Update ExpectUpdate(Steady::duration timeout, const std::string& what);

  // Keeps reading for `length` and tells what the game used meanwhile.
  Load Idle(Steady::duration length);

  // Keeps reading for `length` while another thread sends the game
  // SIGWINCH and SIGCONT by turns as fast as it can, then 300 ms more and
  // until the output is quiet; what the game used and sent over all of it,
  // and the signals sent.
  Load ResizeStorm(Steady::duration length, std::uint64_t& signals_sent);

  // Ends the game, "9" at the menu where it shows, else SIGTERM, and reaps it.
  // Tells how it went.
  std::string Quit();

 private:
  static support::ChildProcess Spawn(const std::string& path, const std::vector<std::string>& args);

  bool Read(Steady::time_point deadline);
  bool Reaped(Steady::duration wait);
  std::string ScreenDump() const;

  support::ChildProcess child_;
  Instant exec_;  // the moment the exec went through
  ScreenModel screen_;
  Steady::time_point run_limit_;
  Instant first_arrival_{};
  Instant last_arrival_{};
  std::size_t bytes_ = 0;
  bool hung_up_ = false;
  std::string how_ended_;
};

}  // namespace bench
