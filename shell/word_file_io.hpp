// The word file of --words read from the system: the file's bytes go to the
// game's reader as they come, and reading stops where the reader refuses.
#pragma once

#include <string>

#include "game/word_file.hpp"

namespace shell {

// Reads the word file at `path`: a file, a pipe or a terminal, never a
// directory. A reason of the system's is the contents' error.
game::WordFileContents ReadWordFile(const std::string& path);

}  // namespace shell
