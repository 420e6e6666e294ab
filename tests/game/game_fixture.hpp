// What the game's tests share: a virtual console with the palette and the
// word list loaded, and ways to read the screen and the tones.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "game/game.hpp"
#include "screens/palette.hpp"
#include "tests/support/screen_checks.hpp"

namespace game {

using namespace console;
using support::Beeps;
using support::Repeat;

// The glyphs of `count` cells from (row, col), as UTF-8.
inline std::string CellsText(const ScreenCells& cells, int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c)
    AppendUtf8(text, Cp437Glyph(cells[CellIndex(row, c)].code));
  return text;
}

// A screen condition: row `row` shows `utf8`.
inline std::function<bool(const ScreenCells&)> RowShowing(int row, std::string utf8) {
  return [row, utf8](const ScreenCells& cells) {
    return RowUtf8(cells, row).find(utf8) != std::string::npos;
  };
}

inline int TonesOf(const RecordingSink& sink, int frequency_hz) {
  int count = 0;
  for (const ScheduledTone& tone : sink.tones) count += tone.frequency_hz == frequency_hz;
  return count;
}

// Starts (in 32nds of a tick) of each run of `figure`, every tone
// `length_units` long, in the tones played so far.
inline std::vector<std::int64_t> FigureStarts(const RecordingSink& sink,
                                              std::span<const int> figure,
                                              std::int64_t length_units) {
  std::vector<std::int64_t> starts;
  const auto& tones = sink.tones;
  for (std::size_t i = 0; i + figure.size() <= tones.size(); ++i) {
    bool match = true;
    for (std::size_t j = 0; j < figure.size() && match; ++j) {
      match = tones[i + j].frequency_hz == figure[j] && tones[i + j].length_units == length_units;
    }
    if (match) starts.push_back(tones[i].start_units);
  }
  return starts;
}

// Starts of the tones of `frequency_hz` and `length_units`.
inline std::vector<std::int64_t> ToneStarts(const RecordingSink& sink, int frequency_hz,
                                            std::int64_t length_units) {
  std::vector<std::int64_t> starts;
  for (const ScheduledTone& tone : sink.tones) {
    if (tone.frequency_hz == frequency_hz && tone.length_units == length_units) {
      starts.push_back(tone.start_units);
    }
  }
  return starts;
}

// The current colours, read without leaving a trace: a blank is written and
// read back, then the screen and cursor are put back.
inline int CurrentAttribute() {
  ScreenCells saved;
  ReadScreenCells(saved);
  const int row = CursorRow();
  const int col = CursorCol();
  MoveCursor(1, 1);
  PrintText(" ");
  const int attribute = ScreenAttr(1, 1);
  WriteScreenCells(saved);
  MoveCursor(row, col);
  return attribute;
}

// The live screen, cursor and colours at one moment.
struct Snapshot {
  ScreenCells cells{};
  int row = 0;
  int col = 0;
  int attribute = 0;

  static Snapshot Take() {
    Snapshot s;
    ReadScreenCells(s.cells);
    s.row = CursorRow();
    s.col = CursorCol();
    s.attribute = CurrentAttribute();
    return s;
  }
};

class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(Nanos start = std::chrono::hours(12)) : vc(start) {
    screens::FillPalette(false);
    LoadWordList();
  }
  ~GameTest() override { Game = GameState{}; }

  // The screen as last shown.
  const ScreenCells& Shown() const { return vc.terminal.Shown(); }

  VirtualConsole vc;
};

}  // namespace game
