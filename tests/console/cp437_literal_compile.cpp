// Compiled by the tests alone, not linked: "..."_cp literals convert while
// compiling, and one with a character code page 437 lacks does not compile.
#include "console/cp437.hpp"

namespace console {

Text Frame() {
#ifdef WITH_EURO_SIGN
  return "╔══ € ══╗"_cp;
#else
  return "╔══ é ══╗"_cp;
#endif
}

}  // namespace console
