/*
 * Compares each new frame with the looks last handed out, so that a device redraws only the cells
 * that differ. Update records the looks, phases, cursor and blink flag it worked from, and
 * NextChange answers from that record, so it speaks of the frame last given to Update.
 */
#include "console/present.hpp"

namespace console {
namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

bool EvenPhase(Nanos t, Nanos phase) {
  return t / phase % 2 == 0;
}
// Strictly after `t`, even when `t` is itself a turn: with a phase of 250 ms, 249 ms gives 250 and
// 250 gives 500.
Nanos NextTurn(Nanos t, Nanos phase) {
  return (t / phase + 1) * phase;
}

}  // namespace

bool BlinkGlyphShown(Nanos t) {
  return EvenPhase(t, kBlinkPhase);
}
Nanos NextBlinkTurn(Nanos t) {
  return NextTurn(t, kBlinkPhase);
}
bool DrawnCursorShown(Nanos t) {
  return EvenPhase(t, kCursorPhase);
}
Nanos NextCursorTurn(Nanos t) {
  return NextTurn(t, kCursorPhase);
}

Presentation::Phases Presentation::PhasesAt(Nanos t) const {
  // A style that does not turn keeps its flag true, so time alone never makes its phases differ.
  return {style_.blink != BlinkStyle::kSoft || BlinkGlyphShown(t),
          style_.cursor != CursorStyle::kDrawn || DrawnCursorShown(t)};
}

CellLook Presentation::Look(Cell cell, bool cursor_here, Phases phases) const {
  const bool blinks = (cell.attr & kBlinkBit) != 0;
  return {cell, !blinks || phases.glyphs_shown, blinks && style_.blink == BlinkStyle::kTerminal,
          cursor_here && style_.cursor == CursorStyle::kDrawn && phases.cursor_shown};
}

CellLook Presentation::LookAt(const ScreenCells& cells, int index, CursorPlace cursor,
                              Nanos t) const {
  const bool cursor_here = cursor.visible && index == CellIndex(cursor.row, cursor.col);
  return Look(cells[static_cast<std::size_t>(index)], cursor_here, PhasesAt(t));
}

bool Presentation::Update(const Frame& frame, Nanos t, FrameUpdate& update) {
  const CursorPlace cursor = frame.cursor;
  const Phases phases = PhasesAt(t);
  // An equal generation stands for equal cells, which spares the scan and leaves `any_blinking_`
  // valid.
  if (valid_ && frame.generation == generation_ && phases == phases_ && cursor == cursor_) {
    return false;
  }
  update.cells.clear();
  // Room for a whole screen once, not a doubling chain of copies left behind.
  if (!valid_) update.cells.reserve(kCellCount);
  update.cursor = cursor;
  update.all = !valid_;
  const int cursor_index = cursor.visible ? CellIndex(cursor.row, cursor.col) : -1;
  any_blinking_ = false;
  for (int index = 0; index < kCellCount; ++index) {
    const Cell cell = frame.cells[static_cast<std::size_t>(index)];
    // Counted before the skip below, since an unchanged blinking cell still has turns to wait for.
    any_blinking_ = any_blinking_ || (cell.attr & kBlinkBit) != 0;
    const CellLook look = Look(cell, index == cursor_index, phases);
    CellLook& presented = presented_[static_cast<std::size_t>(index)];
    if (valid_ && look == presented) continue;
    presented = look;
    update.cells.push_back({index, look});
  }
  // A device's own cursor can move without changing any look, so it is compared too, before the
  // stored state is overwritten.
  const bool changed = !valid_ || !update.cells.empty() || cursor != cursor_;
  valid_ = true;
  generation_ = frame.generation;
  phases_ = phases;
  cursor_ = cursor;
  return changed;
}

std::optional<Nanos> Presentation::NextChange(Nanos t) const {
  std::optional<Nanos> next;
  if (style_.blink == BlinkStyle::kSoft && any_blinking_) next = NextBlinkTurn(t);
  if (style_.cursor == CursorStyle::kDrawn && cursor_.visible) {
    next = Earlier(next, NextCursorTurn(t));
  }
  return next;
}

}  // namespace console
