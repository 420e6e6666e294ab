/*
 * Queries the terminfo entry that curses has loaded. Capability folds both of tigetstr's failure
 * values into null, so TerminalKeys and RestoreBytes simply skip what the terminal lacks.
 */
#include "console/curses/terminfo.hpp"

#include <curses.h>

#include <cstdint>
#include <utility>

#include "console/keys.hpp"

namespace console {

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  // (char*) -1: the name is not a string capability.
  return value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1 ? nullptr : value;
}

std::string Unpadded(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i, 2) == "$<") {
      const std::size_t end = value.find('>', i);
      if (end != std::string_view::npos) {
        // Lands on the '>', which the loop's own step then passes: "ab$<5>c" gives "abc". A "$<"
        // with no '>' after it is copied as ordinary text.
        i = end;
        continue;
      }
    }
    out.push_back(value[i]);
  }
  return out;
}

std::vector<KeySequence> TerminalKeys() {
  const std::pair<const char*, Text> names[] = {
      {"kcuu1", key::kUp},   {"kcud1", key::kDown}, {"kcub1", key::kLeft}, {"kcuf1", key::kRight},
      {"khome", key::kHome}, {"kend", key::kEnd},   {"kpp", key::kPgUp},   {"knp", key::kPgDn},
      {"kich1", key::kIns},  {"kdch1", key::kDel},  {"kent", key::kEnter}, {"kf1", key::F(1)},
      {"kf2", key::F(2)},    {"kf3", key::F(3)},    {"kf4", key::F(4)},    {"kf5", key::F(5)},
      {"kf6", key::F(6)},    {"kf7", key::F(7)},    {"kf8", key::F(8)},    {"kf9", key::F(9)},
      {"kf10", key::F(10)},
  };
  std::vector<KeySequence> keys;
  for (const auto& [name, key] : names) {
    // Sequences go out unfiltered, lone control bytes included; KeyDecoder's constructor drops
    // those it cannot use.
    if (const char* bytes = Capability(name)) keys.push_back({bytes, key});
  }
  return keys;
}

std::string RestoreBytes() {
  std::string restore;
  for (const char* capability : {"sgr0", "cnorm", "rmcup"}) {
    // The crash handler sends these bytes with a bare write, which would put padding on the screen
    // as text. PrepareCrashRestore does not take in more than 256 bytes.
    if (const char* value = Capability(capability)) restore += Unpadded(value);
  }
  return restore;
}

}  // namespace console
