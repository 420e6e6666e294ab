// What the terminal's terminfo entry says: capability strings, the keys it
// names, the bytes that hand the terminal back. All but Unpadded need the
// curses screen set up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"

namespace console {

// A capability string, or null when the terminal has none.
const char* Capability(const char* name);

// `value` without its padding ("$<5>"), which only putp understands.
std::string Unpadded(std::string_view value);

// The keys whose sequences the terminal's entry names.
std::vector<KeySequence> TerminalKeys();

// Attributes off, cursor on, alternate screen off: what a crash writes.
std::string RestoreBytes();

}  // namespace console
