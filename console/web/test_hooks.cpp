// The test build's page only: the browser tests read the screen and the
// facts of the build through these, and put the page's monotonic clock on
// virtual time, which moves only when a test says.
#include <emscripten.h>

#include <array>
#include <chrono>
#include <string>

#include "console/clock.hpp"
#include "console/keys.hpp"
#include "console/present.hpp"
#include "console/web/cp437_font.hpp"
#include "console/web/json_list.hpp"
#include "console/web/screen_painter.hpp"
#include "console/web/web_terminal.hpp"

namespace console {
namespace {

bool virtual_time = false;
Nanos virtual_monotonic{0};

std::string Field(const char* name, std::int64_t value) {
  return std::string("\"") + name + "\":" + std::to_string(value) + ",";
}

// The constants the page is built with, as the browser tests read them.
std::string FactsJson() {
  // As 0xRRGGBB, the way the tests read the canvas.
  std::string palette;
  for (int number = 0; number < 16; ++number)
    palette += (number > 0 ? "," : "") + std::to_string(PcRgb(number));
  const std::string font = JsonList(TerminusFont(), [](const GlyphRows& glyph) {
    return JsonList(glyph, [](std::uint8_t line) { return std::to_string(line); });
  });
  const auto ms = [](Nanos t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
  };
  return "{" + Field("cols", kCols) + Field("rows", kRows) + Field("glyphWidth", kGlyphWidth) +
         Field("glyphHeight", kGlyphHeight) + Field("widthPx", kScreenWidthPx) +
         Field("heightPx", kScreenHeightPx) + Field("ticksPerSecondNum", kTicksPerSecondNum) +
         Field("ticksPerSecondDen", kTicksPerSecondDen) +
         Field("toneUnitsPerTick", kToneUnitsPerTick) +
         Field("keyBufferCapacity", KeyBuffer::kCapacity) + Field("blinkPhaseMs", ms(kBlinkPhase)) +
         "\"palette\":[" + palette + "],\"font\":" + font + "}";
}

}  // namespace

Nanos PageMonotonic() {
  return virtual_time ? virtual_monotonic : PerformanceNow();
}

bool PageTimeIsVirtual() {
  return virtual_time;
}

}  // namespace console

using console::WebTerminal;

extern "C" {

// The screen the page shows: 2000 character codes, then 2000 attributes.
EMSCRIPTEN_KEEPALIVE const unsigned char* lettervloed_test_screen() {
  static std::array<unsigned char, 2 * console::kCellCount> cells;
  if (WebTerminal::Current()) {
    const console::ScreenCells& shown = WebTerminal::Current()->ShownCells();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      cells[i] = shown[i].code;
      cells[console::kCellCount + i] = shown[i].attr;
    }
  }
  return cells.data();
}

// The same screen as UTF-8 text, a line a row.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_screen_text() {
  static std::string text;
  text = WebTerminal::Current() ? console::ScreenUtf8(WebTerminal::Current()->ShownCells()) : "";
  return text.c_str();
}

// Screen and pixel geometry, the palette and the font, the tick rate, the
// key buffer's capacity and the blink phase: JSON.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_facts() {
  static const std::string facts = console::FactsJson();
  return facts.c_str();
}

// The clock tick now, as TickCount gives it (without counting as a look).
EMSCRIPTEN_KEEPALIVE double lettervloed_test_ticks() {
  if (!WebTerminal::Current()) return -1;
  return static_cast<double>(console::TicksAt(WebTerminal::Current()->Clock().Now()));
}

// Console time in milliseconds since midnight.
EMSCRIPTEN_KEEPALIVE double lettervloed_test_now_ms() {
  if (!WebTerminal::Current()) return -1;
  return static_cast<double>(WebTerminal::Current()->Clock().Now().count()) / 1e6;
}

// From now on the clock moves only by lettervloed_test_advance.
EMSCRIPTEN_KEEPALIVE void lettervloed_test_virtual_time() {
  if (console::virtual_time) return;
  console::virtual_monotonic = console::PageMonotonic();
  console::virtual_time = true;
}

// Moves virtual time on by `ms` (never back).
EMSCRIPTEN_KEEPALIVE void lettervloed_test_advance(double ms) {
  if (ms <= 0) return;
  console::virtual_monotonic += console::Nanos(static_cast<std::int64_t>(ms * 1e6));
}

}  // extern "C"
