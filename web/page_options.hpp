// The choices under the page's screen (web/options.js): the game, random,
// the day's or a code's, and the words, the built-in ones, the whole
// dictionary or an own list, read by the game's own word file reader. The
// program takes them as each game begins.
#pragma once

#include <string_view>

#include "shell/program.hpp"

namespace web {

// RunSettings::before_game of the page: the choices made so far, the day's
// game on the page's local date.
void TakeChoices(shell::RunSettings& settings);

// What the page last put in the exchange buffer, up to its first NUL.
std::string_view HandedText();

}  // namespace web
