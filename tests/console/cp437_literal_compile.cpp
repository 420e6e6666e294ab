// Compiled by the tests alone, not linked: "..."_cp literals convert while
// compiling, and one with a character code page 437 lacks, or with bytes
// that are not UTF-8, does not compile.
#include "console/cp437.hpp"

namespace console {

Text Frame() {
#if defined(WITH_EURO_SIGN)
  return "╔══ € ══╗"_cp;
#elif defined(WITH_OVERLONG_E_ACUTE)
  return "╔══ \xe0\x83\xa9 ══╗"_cp;
#else
  return "╔══ é ══╗"_cp;
#endif
}

}  // namespace console
