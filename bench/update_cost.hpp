// The least a program could send to take a terminal from one screen to the
// next: the yardstick for the bytes the game sends per update.
#pragma once

#include <cstddef>

#include "bench/snapshot.hpp"

namespace bench {

struct Change {
  int cells = 0;  // cells that look different
  std::size_t minimum_bytes = 0;
};

// For each run of changed cells on a row: one cursor position (ESC [ row ; col
// H), an SGR sequence wherever the pen differs from the cell sent before, and
// the UTF-8 bytes of each glyph. Of a blank's pen only the background (the
// foreground when reversed), the underline and the reverse show.
Change MinimumChange(const Snapshot& before, const Snapshot& after);

}  // namespace bench
