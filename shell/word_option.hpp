// --words FILE and --check: the word file is read before the screen opens,
// so a bad file ends the program with a message and nothing drawn.
#pragma once

#include <optional>
#include <string>

#include "shell/command_line.hpp"

namespace shell {

struct WordOption {
  std::string words;               // the file's words to play; empty: the built-in ones
  std::optional<int> exit_status;  // set: print `out` and `err` and end with it
  std::string out;
  std::string err;
};

WordOption TakeWordOption(const Options& options);

}  // namespace shell
