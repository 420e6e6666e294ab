// The program in the browser: the canvas, the page clock and Web Audio under
// the console, then the main loop, with the choices under the screen taken
// as each game begins. "9" leaves the empty screen; the next key or tap
// starts the program again from its title screen.
#include <emscripten.h>

#include <string>

#include "console/console.hpp"
#include "console/devices.hpp"
#include "console/web/page_clock.hpp"
#include "console/web/web_audio_sink.hpp"
#include "console/web/web_terminal.hpp"
#include "shell/program.hpp"
#include "web/page_options.hpp"

// "?mono" in the page's address asks for the monochrome display.
EM_JS(bool, web_monochrome_asked, (), { return new URLSearchParams(location.search).has('mono'); });

// Tells the page whether a game runs, so that it asks before it is left.
EM_JS(void, web_game_running, (bool running), {
  if (Module.onGameRunning) Module.onGameRunning(running);
});

// The line to share after a game played with a code, for the page to show.
EM_JS(void, web_share, (const char* line), {
  if (Module.onShare) Module.onShare(UTF8ToString(line));
});

// Waits for the page's choices: a code in the address that is none starts
// nothing until a good choice is made under the screen.
EM_ASYNC_JS(void, web_choices_made, (), {
  if (Module.choicesMade) await Module.choicesMade();
});

int main() {
  console::PageClock clock(console::PageTimeOfDay(), console::PageMonotonic);
  console::WebTerminal terminal(clock, web_monochrome_asked());
  console::WebAudioSink sink(clock);
  console::InstallDevices({terminal, clock, sink});
  web_choices_made();
  for (;;) {
    try {
      shell::RunLettervloed({.share = [](const std::string& line) { web_share(line.c_str()); },
                             .game_running = web_game_running,
                             .before_game = web::TakeChoices});
    } catch (const console::ProgramExit&) {
      // A damaged store of texts: the program ends as in the terminal.
    }
    terminal.WaitForAnyInput();
  }
}
