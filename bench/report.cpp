/*
 * Turns the collected figures into a table on stdout, with a target and verdict where there is
 * one, followed by the method and the run's notes, endings and errors. PrintReport gathers its
 * rows through one generic helper, which puts a reason where a figure is missing and otherwise
 * asks two callables for the text and the verdict. Wrappers around that helper serve byte counts
 * and loads, a load giving two rows. StatsOf stands apart from the printing: it condenses a list
 * of samples into the summary that the latency and lateness rows show.
 */
#include "bench/report.hpp"

#include <algorithm>
#include <cstdio>

#include "bench/game_process.hpp"
#include "game/answer_clock.hpp"

namespace bench {
namespace {

// An empty `met` means no verdict, either because the figure is missing or because it has nothing
// to be judged against.
struct Row {
  std::string figure;
  std::string measured;
  std::string target;
  std::optional<bool> met;
};

// The ratio stays 0 when the minimum is 0, which avoids a division by zero. With 60 bytes sent
// against a minimum of 40 for 3 cells it gives "60 B; minimum 40 B (3 cells); x1.50".
std::string Describe(const Bytes& bytes) {
  const double ratio =
      bytes.change.minimum_bytes
          ? static_cast<double>(bytes.actual) / static_cast<double>(bytes.change.minimum_bytes)
          : 0;
  return Format("%zu B; minimum %zu B (%d %s); x%.2f", bytes.actual, bytes.change.minimum_bytes,
                bytes.change.cells, bytes.change.cells == 1 ? "cell" : "cells", ratio);
}

// printf format: the quiet spell in ms (twice), the answer ticks.
const char kMethod[] = R"(
How:
- start-up: from the exec (a close-on-exec pipe closes) to the last byte of the
  first frame: the title screen complete with its shaded border (rows 1-24) and
  "Kies een mogelijkheid", the output then quiet for %lld ms.
- an update: from its first byte until the output is quiet for %lld ms. Its
  minimum, from libvterm's screen before and after: per run of changed cells on
  a row one ESC [ row ; col H, an SGR where the pen differs from the cell sent
  before (always for the first), and the glyph's UTF-8 bytes. Of a blank's
  pen only the background, underline and reverse count.
- waits: schedstat run time and context switches of all threads between the
  start and the end of the wait; the reveal from the grid's arrival to the
  arrival of its last step, the answer entry from the prompt to the time-up.
- latency: key written to the pty until the first byte back; PgDn and PgUp by
  turns on the instructions, each after the output of the one before is quiet.
  Its floor: the same keys to pty_echo, which writes back each byte it reads.
- peak memory's floor: bare_curses (newterm, colours, keys, a full screen of
  shade glyphs), VmHWM once its screen is drawn and three keys answered.
- marks: the first byte's CLOCK_REALTIME past its whole second (each mark
  follows a change of the second). Time-up: its arrival less the start of
  the %dth tick after the prompt's tick, ticks counted from local midnight
  as the game's clock counts them (the clock expires on a tick change).
- resize storm: another thread sends SIGWINCH and SIGCONT by turns for the
  whole time; CPU and bytes until the output is quiet after it.
- peak memory: VmHWM at the menu just before "9": the default run after all of
  the above, the --silent run after the title, the pages and a turn up to its
  first mark.

)";

}  // namespace

// Takes its own copy, since it has to sort. There must be at least one value: the median, the rank
// and back() all index into the list.
Stats StatsOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count takes the mean of the two middle values: 1, 2, 3, 10 gives 2.5.
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  // Whole-number arithmetic, so no rounding error can shift the rank: 12 values give 117 / 10 =
  // 11, and a single value gives 1. Ranks count from 1, hence the index one lower below.
  const size_t p90_rank = (9 * n + 9) / 10;  // ceil(0.9 n)
  return {median, values[p90_rank - 1], values.back(), n};
}

// The callables given to `add` run before it returns, so those that capture `f` or a local by
// reference do not outlive what they refer to.
void PrintReport(const Options& options, const Figures& f) {
  const std::string not_measured = f.errors.empty() ? "n/a" : "n/a: the run stopped (see below)";
  // A known reason for the game's figures being absent takes precedence over the general one.
  const std::string game_na = f.game_missing.empty() ? not_measured : f.game_missing;
  std::vector<Row> rows;
  // A row from a figure that may be missing: `describe` and `meets` see it when it is there.
  const auto add = [&rows](const std::string& figure, const auto& value, const std::string& na,
                           const std::string& target, auto describe, auto meets) {
    if (!value) {
      // A missing figure gets no verdict, so its last column stays blank instead of reading
      // MISSED.
      rows.push_back({figure, na, target, std::nullopt});
    } else {
      rows.push_back({figure, describe(*value), target, meets(*value)});
    }
  };
  // Generic, so that it fits a figure of whatever type the row holds.
  const auto no_target = [](const auto&) { return std::optional<bool>{}; };
  // A `below` of 0 stands for no target. The limit itself misses: exactly 7168 bytes is not below
  // 7168.
  const auto bytes_row = [&](const std::string& figure, const std::optional<Bytes>& value,
                             const std::string& na, const std::string& target, size_t below) {
    add(figure, value, na, target, Describe, [below](const Bytes& b) {
      return below ? std::optional<bool>{b.actual < below} : std::nullopt;
    });
  };
  // Each limit may be left out on its own, which prints "-" and gives no verdict. The wake-up
  // limit is inclusive, the CPU limit is not.
  const auto load_rows = [&](const std::string& wait, const std::optional<Load>& value,
                             const std::string& na, std::optional<double> most_wakeups,
                             std::optional<double> below_percent) {
    add(
        wait + ": wake-ups", value, na,
        most_wakeups
            ? (*most_wakeups == 0 ? std::string("0 /s") : Format("<= %.0f /s", *most_wakeups))
            : "-",
        [](const Load& l) {
          // The temporary string behind c_str() lives until the whole return expression is done,
          // so the pointer is still good while Format reads it. Five switches in 20 s read "0.25
          // /s (5 in 20.0 s)".
          return Format("%.2f /s (%llu in %.1f s%s)", l.WakeupsPerSecond(),
                        static_cast<unsigned long long>(l.wakeups), l.seconds,
                        l.bytes ? Format("; %zu B sent", *l.bytes).c_str() : "");
        },
        [most_wakeups](const Load& l) {
          return most_wakeups ? std::optional<bool>{l.WakeupsPerSecond() <= *most_wakeups}
                              : std::nullopt;
        });
    add(
        wait + ": CPU", value, na, below_percent ? Format("< %.2f %%", *below_percent) : "-",
        [](const Load& l) { return Format("%.4f %% of one core", l.cpu_percent); },
        [below_percent](const Load& l) {
          return below_percent ? std::optional<bool>{l.cpu_percent < *below_percent} : std::nullopt;
        });
  };
  const auto ms = [](Millis value) { return Format("%.2f ms", value.count()); };
  const auto kib = [](long kb) {
    return Format("%ld KiB (%.2f MiB)", kb, static_cast<double>(kb) / 1024.0);
  };

  // Rows print in the order they are added here; an indented floor row comes right after the
  // figure it is compared with.
  add("start-up: exec to full title screen", f.startup, not_measured, "<= 10 ms", ms,
      [](Millis m) { return std::optional<bool>{m <= 10ms}; });
  add("start-up: exec to first byte", f.first_byte, not_measured, "-", ms, no_target);
  add("peak memory (VmHWM), default", f.peak_kb, not_measured, "-", kib, no_target);
  // The limit is in KiB like the figure, so 4096 is 4 MiB, and a peak of exactly that misses.
  add("peak memory (VmHWM), --silent", f.peak_silent_kb,
      f.silent_skipped.empty() ? not_measured : f.silent_skipped, "< 4 MiB", kib,
      [](long kb) { return std::optional<bool>{kb < 4096}; });
  // The verdict in this row judges the --silent run, not the floor. A floor of 3000 and a silent
  // peak of 3250 add "; --silent +250 KiB, x1.08" and pass. Without the silent peak only the floor
  // is shown, unjudged.
  add(
      "  floor: a bare ncursesw program", f.peak_floor_kb, not_measured, "--silent <= +300 KiB",
      [&f, &kib](long kb) {
        if (!f.peak_silent_kb) return kib(kb);
        return kib(kb) + Format("; --silent %+ld KiB, x%.2f", *f.peak_silent_kb - kb,
                                static_cast<double>(*f.peak_silent_kb) / static_cast<double>(kb));
      },
      [&f](long kb) {
        return f.peak_silent_kb ? std::optional<bool>{*f.peak_silent_kb - kb <= 300} : std::nullopt;
      });
  bytes_row("bytes: title screen, first frame", f.title, not_measured, "< 7 KiB (7168 B)", 7168);
  bytes_row("bytes: first mark (3 cells)", f.first_mark, game_na, "< 50 B", 50);
  bytes_row("bytes: marks 2-12, mean", f.later_marks, game_na, "-", 0);
  bytes_row("bytes: instructions PgDn", f.page_turn, not_measured, "-", 0);
  // 0.0 is a real target, unlike an empty optional: a single context switch during the wait misses
  // it.
  load_rows(Format("menu wait %.0f s", Secs(options.idle).count()), f.menu, not_measured, 0.0,
            std::nullopt);
  load_rows(Format("instructions wait %.0f s", Secs(options.idle).count()), f.instructions,
            not_measured, 0.0, std::nullopt);
  // Judged against twice the title screen's bytes: after a title of 6000 B, up to 12000 B pass.
  // Without a title figure there is no verdict.
  add(
      Format("resize storm %.0f s at the menu", Secs(kStorm).count()), f.storm, not_measured,
      "one repaint",
      [&f](const Load& l) {
        return Format("%.1f %% of one core, %zu B sent (%llu signals)", l.cpu_percent,
                      l.bytes.value_or(0), static_cast<unsigned long long>(f.storm_signals));
      },
      [&f](const Load& l) {
        // One repaint is about a title screen's bytes.
        return f.title ? std::optional<bool>{l.bytes.value_or(0) <= 2 * f.title->actual}
                       : std::nullopt;
      });
  // A CPU limit of 0.02 % leaves less than 0.2 ms of run time for each second of the wait, summed
  // over the threads.
  load_rows("reveal, no key", f.reveal, game_na, 3.0, 0.02);
  load_rows("answer entry to time-up", f.answer, game_na, 3.0, 0.02);
  // Only the median decides; the 90th percentile and the worst are shown for information.
  add(
      Format("key-to-screen latency (%d keys)", kLatencyKeys), f.latency_ms, not_measured,
      "median <= 1 ms",
      [](const Stats& s) {
        return Format("median %.3f ms, p90 %.3f ms, worst %.3f ms", s.median, s.p90, s.worst);
      },
      [](const Stats& s) { return std::optional<bool>{s.median <= 1.0}; });
  add(
      "  floor: the same keys echoed on the pty", f.echo_latency_ms, not_measured, "-",
      [&f](const Stats& s) {
        std::string text = Format("median %.3f ms, p90 %.3f ms", s.median, s.p90);
        // The ratios need both measurements, so they are left off when the game's own latency is
        // missing. A median of 0.4 ms over a floor of 0.1 ms reads x4.00.
        if (f.latency_ms) {
          text += Format("; ours x%.2f, x%.2f", f.latency_ms->median / s.median,
                         f.latency_ms->p90 / s.p90);
        }
        return text;
      },
      no_target);
  // Here the worst value decides, so one mark later than 2 ms misses however good the median is.
  add(
      "marks after the second change", f.mark_lateness_ms, game_na, "<= 2 ms late",
      [](const Stats& s) {
        return Format("median %.3f ms, worst %.3f ms (%zu marks)", s.median, s.worst, s.count);
      },
      [](const Stats& s) { return std::optional<bool>{s.worst <= 2.0}; });
  // The lateness is signed and both sides are bounded: -2.5 ms, too early, misses just as +2.5 ms
  // does.
  add(
      Format("time-up against %d ticks", game::kAnswerTicks), f.timeup_lateness_ms, game_na,
      "within 2 ms", [](double late) { return Format("%+.3f ms (prompt to message)", late); },
      [](double late) { return std::optional<bool>{late >= -2.0 && late <= 2.0}; });

  std::printf("Lettervloed benchmark: %s\n", options.game.c_str());
  std::printf(
      "pty 80 x 25, TERM=xterm-256color, LANG=LC_ALL=C.UTF-8, NO_COLOR unset; %s run\n"
      "wake-ups = voluntary + nonvoluntary context switches, CPU = schedstat run time,\n"
      "both summed over all threads of the game\n\n",
      options.quick ? "quick" : "full");
  // These widths must match those of the row format below, or the headings drift from their
  // columns. They are minimums: a longer text is printed whole and pushes the rest of its line
  // along.
  std::printf("%-40s %-58s %-18s %s\n", "figure", "measured", "target", "verdict");
  for (const Row& row : rows) {
    // Emptiness is tested first, because `*row.met` may be read only when there is a value.
    const char* verdict = !row.met ? "" : *row.met ? "ok" : "MISSED";
    std::printf("%-40s %-58s %-18s %s\n", row.figure.c_str(), row.measured.c_str(),
                row.target.c_str(), verdict);
  }
  // The cast matches the %lld in kMethod. That text is itself a printf format, so a literal
  // percent sign added to it must be doubled.
  const auto quiet_ms = static_cast<long long>(GameProcess::kQuiet.count());
  std::printf(kMethod, quiet_ms, quiet_ms, game::kAnswerTicks);
  // Shown only when the reveal was measured; otherwise its 0 would look like a count.
  if (f.reveal) std::printf("updates in the reveal other than marks: %d\n", f.reveal_other_updates);
  for (const std::string& note : f.notes) std::printf("%s\n", note.c_str());
  for (const std::string& ending : f.endings) std::printf("%s\n", ending.c_str());
  // The errors come last; they are what "see below" in the unmeasured rows refers to.
  for (const std::string& error : f.errors) std::printf("error: %s\n", error.c_str());
}

}  // namespace bench
