// What the runs measured, and the report printed from it: one row a figure,
// its target and whether it was met, then how each figure was taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bench/basics.hpp"
#include "bench/process_load.hpp"
#include "bench/update_cost.hpp"

namespace bench {

// PgDn and PgUp on the instructions, for the key-to-screen latency.
inline constexpr int kLatencyKeys = 100;
// How long the resize storm goes on.
inline constexpr Steady::duration kStorm = 2s;

struct Options {
  std::string game;
  std::string bare_curses;  // the floors
  std::string pty_echo;
  Steady::duration idle = 20s;  // each of the menu and instructions waits
  bool quick = false;
};

// An update's bytes against its least.
struct Bytes {
  std::size_t actual = 0;
  Change change;
};

struct Stats {
  double median = 0;
  double p90 = 0;  // the 90th percentile, nearest rank
  double worst = 0;
  std::size_t count = 0;
};

Stats StatsOf(std::vector<double> values);

struct Figures {
  std::optional<Millis> startup, first_byte;
  std::optional<long> peak_kb, peak_silent_kb;
  std::optional<long> peak_floor_kb;  // a bare ncursesw program's
  std::optional<Bytes> title, first_mark, page_turn;
  std::optional<Bytes> later_marks;  // the mean of marks 2 to 12
  std::optional<Load> menu, instructions, reveal, answer;
  std::optional<Load> storm;  // a storm of resizes and continues at the menu, and after
  std::uint64_t storm_signals = 0;
  std::optional<Stats> latency_ms, mark_lateness_ms;
  std::optional<Stats> echo_latency_ms;  // the same keys echoed by the pty floor
  std::optional<double> timeup_lateness_ms;
  int reveal_other_updates = 0;
  std::string game_missing;  // why the game's figures are not there
  std::string silent_skipped;
  std::vector<std::string> notes;
  std::vector<std::string> errors;
  std::vector<std::string> endings;
};

// On stdout.
void PrintReport(const Options& options, const Figures& figures);

}  // namespace bench
