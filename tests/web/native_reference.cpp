// What the browser tests compare the page with, from the native program on
// the virtual console: the main menu's screen as it first waits, in colour
// and in monochrome, and the built-in words. Prints JSON:
//   {"menu": {"colour": {"text", "codes", "attrs"}, "mono": {...}}, "words": [...]}
#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "console/web/json_list.hpp"
#include "game/word_list.hpp"
#include "shell/program.hpp"

namespace {

using namespace console;

std::string Quoted(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The program up to its main menu, then "9".
std::string MenuScreen(bool monochrome) {
  VirtualConsole vc(12h, monochrome);
  ScreenCells menu{};
  vc.terminal.When(
      [](const ScreenCells& cells) { return ScreenShows(cells, "Kies een mogelijkheid"); },
      [&] { menu = vc.terminal.Shown(); }, "9");
  shell::RunLettervloed();
  const auto code = [](const Cell& cell) { return std::to_string(cell.code); };
  const auto attr = [](const Cell& cell) { return std::to_string(cell.attr); };
  return "{\"text\":" + Quoted(ScreenUtf8(menu)) + ",\"codes\":" + JsonList(menu, code) +
         ",\"attrs\":" + JsonList(menu, attr) + "}";
}

}  // namespace

int main() {
  const std::string words = JsonList(game::WordTable(), Quoted);
  std::printf("{\"menu\":{\"colour\":%s,\"mono\":%s},\"words\":%s}\n", MenuScreen(false).c_str(),
              MenuScreen(true).c_str(), words.c_str());
}
