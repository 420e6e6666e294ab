// How the screen looks over time. The program writes cells and moves the
// cursor; what a device shows of them also depends on the time: blinking
// cells drawn by the program itself are hidden in every other phase, and a
// cursor drawn into its cell turns on and off. This part decides, for every
// device alike, how each cell looks at a moment, which cells changed since
// the frame last presented, and when the next change comes by itself, so
// that waits sleep until then and no sooner. Pure: no device, no clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/clock.hpp"
#include "console/screen_cells.hpp"

namespace console {

// How the cells whose attribute has the blink bit blink.
enum class BlinkStyle {
  kTerminal,  // with the device's own blink attribute
  kSoft,      // drawn steady, the program showing and hiding the glyph
  kOff,       // drawn steady and visible
};

// How the cursor is shown.
enum class CursorStyle {
  kDevice,  // the device's own cursor, put in place (it blinks by itself)
  kDrawn,   // drawn into its cell, turning on and off
};

struct PresentStyle {
  BlinkStyle blink = BlinkStyle::kTerminal;
  CursorStyle cursor = CursorStyle::kDevice;
};

// True when a frame in `style` can look different by itself as time goes on:
// a soft blink and a drawn cursor turn.
constexpr bool TurnsByItself(PresentStyle style) {
  return style.blink == BlinkStyle::kSoft || style.cursor == CursorStyle::kDrawn;
}

// Blinking text drawn by the program turns every kBlinkPhase of console time,
// from its midnight, so one turn falls on every change of the second (a
// wake-up the reveal has anyway) and a mark drawn there starts with its glyph
// shown: the glyphs show in even phases and are blanks in odd ones.
inline constexpr Nanos kBlinkPhase = std::chrono::milliseconds(250);
// The PC's cursor blinks twice as fast as its blinking text; shown in even phases.
inline constexpr Nanos kCursorPhase = kBlinkPhase / 2;

bool BlinkGlyphShown(Nanos t);
// The first turn of the blink's phase after console time `t`.
Nanos NextBlinkTurn(Nanos t);
bool DrawnCursorShown(Nanos t);
Nanos NextCursorTurn(Nanos t);

struct CursorPlace {
  int row = 1;  // 1..25
  int col = 1;  // 1..80
  bool visible = false;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

// What the program has drawn: the in-memory screen and its cursor.
struct Frame {
  const ScreenCells& cells;
  std::uint64_t generation;  // changes whenever a cell does
  CursorPlace cursor;
};

// Everything that decides how one cell is drawn at one moment.
struct CellLook {
  Cell cell;
  bool glyph_shown = true;     // false in a soft blink's hidden phase: the background only
  bool device_blinks = false;  // drawn with the device's own blink attribute
  bool cursor_shown = false;   // the drawn cursor stands here, in its shown phase
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct CellChange {
  int index;  // CellIndex(row, col)
  CellLook look;
};

// One frame for a device: the cells whose look changed, and the cursor.
struct FrameUpdate {
  std::vector<CellChange> cells;
  CursorPlace cursor;
  bool all = false;  // every cell is in `cells`: the device starts afresh
};

class Presentation {
 public:
  explicit Presentation(PresentStyle style = {}) : style_(style) {}

  // How cell `index` of `cells` looks at time `t`, the cursor at `cursor`.
  CellLook LookAt(const ScreenCells& cells, int index, CursorPlace cursor, Nanos t) const;

  // What changed between the frame last presented and `frame` at time `t`,
  // in `update`; true when anything did. On false `update` may have been
  // rewritten too (with no cells, when a phase turned and no cell looks
  // other), so a device is handed only an update returned true. The frame
  // so made is then the one presented.
  bool Update(const Frame& frame, Nanos t, FrameUpdate& update);

  // The first moment after `t` at which the frame last presented looks
  // different by itself (a blink or cursor turn); none while nothing turns.
  std::optional<Nanos> NextChange(Nanos t) const;

  // The device lost what it showed: the next update has every cell.
  void Invalidate() { valid_ = false; }

 private:
  // The phases of time `t` that a look can depend on.
  struct Phases {
    bool glyphs_shown;
    bool cursor_shown;
    friend bool operator==(const Phases&, const Phases&) = default;
  };
  Phases PhasesAt(Nanos t) const;
  CellLook Look(Cell cell, bool cursor_here, Phases phases) const;

  PresentStyle style_;
  bool valid_ = false;
  std::uint64_t generation_ = 0;
  Phases phases_{};
  CursorPlace cursor_{};
  bool any_blinking_ = false;
  std::array<CellLook, kCellCount> presented_{};
};

}  // namespace console
