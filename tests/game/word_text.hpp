// A word file held whole in memory, read as the program reads one.
#pragma once

#include <string_view>

#include "game/word_file.hpp"

namespace game {

// The contents of the word file `bytes`, fed to the reader in one piece.
inline WordFileContents ReadWordText(std::string_view bytes) {
  WordFileReader reader;
  reader.Feed(bytes);
  return reader.Finish();
}

}  // namespace game
