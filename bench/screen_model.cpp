/*
 * Feeds a program's output through libvterm and copies the resulting screen, cell by cell, into a
 * Snapshot. Feed changes the terminal's state; Copy and Shows read whatever state the bytes so far
 * have left. Answers that libvterm has for the program go through Reply to the descriptor given at
 * construction.
 */
#include "bench/screen_model.hpp"

#include <unistd.h>
#include <vterm.h>

#include <cstdint>
#include <string>

namespace bench {
namespace {

// Picks the length by the code point's size: each continuation byte carries six bits, the lead
// byte the rest. U+2588 gives E2 96 88.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Tests the default flag first, as a default colour also carries an indexed or RGB value. RGB
// starts at 256 to stay clear of the indexes: pure red is 256 + 0xFF0000.
int ColorOf(const VTermColor& color) {
  if (color.type & VTERM_COLOR_DEFAULT_MASK) return kDefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return 256 + (color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue);
}

}  // namespace

ScreenModel::ScreenModel(int reply_fd)
    : vterm_(vterm_new(console::kRows, console::kCols)), reply_fd_(reply_fd) {
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &ScreenModel::Reply, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() {
  vterm_free(vterm_);
}

void ScreenModel::Feed(const char* bytes, std::size_t size) {
  vterm_input_write(vterm_, bytes, size);
}

Snapshot ScreenModel::Copy() const {
  Snapshot screen = BlankSnapshot();
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      VTermScreenCell cell;
      // libvterm counts rows and columns from 0, Snapshot from 1.
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
      Cell& out = At(screen, row, col);
      // An empty cell keeps the space that BlankSnapshot put there.
      if (cell.chars[0] != 0) {
        out.glyph.clear();
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
          AppendUtf8(out.glyph, cell.chars[i]);
        }
      }
      out.pen = Pen{ColorOf(cell.fg),          ColorOf(cell.bg),      cell.attrs.bold != 0,
                    cell.attrs.underline != 0, cell.attrs.blink != 0, cell.attrs.reverse != 0};
    }
  }
  return screen;
}

bool ScreenModel::Shows(std::string_view text) const {
  const Snapshot screen = Copy();
  for (int row = 1; row <= console::kRows; ++row) {
    // Rows are searched one at a time, so text that wraps is not found.
    if (RowText(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

void ScreenModel::Reply(const char* bytes, std::size_t size, void* self) {
  // A game that has gone asks nothing more.
  [[maybe_unused]] const ssize_t written =
      write(static_cast<ScreenModel*>(self)->reply_fd_, bytes, size);
}

}  // namespace bench
