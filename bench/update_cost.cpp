#include "bench/update_cost.hpp"

#include <optional>
#include <string>

#include "bench/basics.hpp"

namespace bench {
namespace {

// What of the pen a cell shows: a blank shows only its background (its
// foreground when reversed), the underline and the reverse.
struct Shown {
  bool fg, bg, bold, blink;
};

Shown ShownOf(const Cell& cell) {
  if (cell.glyph != " ") return {true, true, true, true};
  return {cell.pen.reverse, !cell.pen.reverse, false, false};
}

bool LooksSame(const Cell& a, const Cell& b) {
  if (a.glyph != b.glyph || a.pen.underline != b.pen.underline || a.pen.reverse != b.pen.reverse) {
    return false;
  }
  const Shown shown = ShownOf(a);
  return (!shown.fg || a.pen.fg == b.pen.fg) && (!shown.bg || a.pen.bg == b.pen.bg) &&
         (!shown.bold || a.pen.bold == b.pen.bold) && (!shown.blink || a.pen.blink == b.pen.blink);
}

std::string ColorParameter(int color, int base) {
  if (color == kDefaultColor) return std::to_string(base + 9);
  if (color < 8) return std::to_string(base + color);
  if (color < 16) return std::to_string(base + 60 + color - 8);
  if (color < 256) return Format("%d;5;%d", base + 8, color);
  const int rgb = color - 256;
  return Format("%d;2;%d;%d;%d", base + 8, rgb >> 16, (rgb >> 8) & 255, rgb & 255);
}

struct PenChange {
  std::string parameters;  // joined with ';'
  Pen pen;                 // in force afterwards
};

// The SGR parameters that take `from` to what `cell` shows; fields the cell
// does not show keep their value.
PenChange ChangePen(const Pen& from, const Cell& cell) {
  const Shown shown = ShownOf(cell);
  PenChange change{"", from};
  const auto add = [&](const std::string& parameter) {
    change.parameters += (change.parameters.empty() ? "" : ";") + parameter;
  };
  const auto flag = [&](bool is_shown, bool Pen::*field, const char* on, const char* off) {
    if (!is_shown || from.*field == cell.pen.*field) return;
    add(cell.pen.*field ? on : off);
    change.pen.*field = cell.pen.*field;
  };
  const auto color = [&](bool is_shown, int Pen::*field, int base) {
    if (!is_shown || from.*field == cell.pen.*field) return;
    add(ColorParameter(cell.pen.*field, base));
    change.pen.*field = cell.pen.*field;
  };
  flag(shown.bold, &Pen::bold, "1", "22");
  flag(true, &Pen::underline, "4", "24");
  flag(shown.blink, &Pen::blink, "5", "25");
  flag(true, &Pen::reverse, "7", "27");
  color(shown.fg, &Pen::fg, 30);
  color(shown.bg, &Pen::bg, 40);
  return change;
}

// The shortest SGR sequence after which `cell` shows right: a change from the
// pen of the cell sent before, or a reset and the new pen. Without a cell sent
// before the pen is unknown and only the reset form will do.
std::string SgrFor(std::optional<Pen>& pen, const Cell& cell) {
  PenChange reset = ChangePen(Pen{}, cell);
  reset.parameters.insert(0, reset.parameters.empty() ? "0" : "0;");
  PenChange best = reset;
  if (pen) {
    const PenChange change = ChangePen(*pen, cell);
    if (change.parameters.empty()) return "";
    if (change.parameters.size() <= reset.parameters.size()) best = change;
  }
  pen = best.pen;
  std::string sequence = "\x1b[";
  sequence += best.parameters;
  sequence += 'm';
  return sequence;
}

}  // namespace

Change MinimumChange(const Snapshot& before, const Snapshot& after) {
  Change change;
  std::optional<Pen> pen;
  for (int row = 1; row <= console::kRows; ++row) {
    bool in_run = false;
    for (int col = 1; col <= console::kCols; ++col) {
      const Cell& cell = At(after, row, col);
      if (LooksSame(At(before, row, col), cell)) {
        in_run = false;
        continue;
      }
      if (!in_run) change.minimum_bytes += Format("\x1b[%d;%dH", row, col).size();
      in_run = true;
      change.minimum_bytes += SgrFor(pen, cell).size() + cell.glyph.size();
      ++change.cells;
    }
  }
  return change;
}

}  // namespace bench
