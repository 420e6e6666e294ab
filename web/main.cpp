// The program in the browser: the canvas, the page clock and Web Audio under
// the console, then the main loop. "9" leaves the empty screen; the next key
// or tap starts the program again from its title screen.
#include <emscripten.h>

#include "console/console.hpp"
#include "console/devices.hpp"
#include "console/web/page_clock.hpp"
#include "console/web/web_audio_sink.hpp"
#include "console/web/web_terminal.hpp"
#include "shell/program.hpp"

// "?mono" in the page's address asks for the monochrome display.
EM_JS(bool, web_monochrome_asked, (), { return new URLSearchParams(location.search).has('mono'); });

// Tells the page whether a game runs, so that it asks before it is left.
EM_JS(void, web_game_running, (bool running), {
  if (Module.onGameRunning) Module.onGameRunning(running);
});

int main() {
  console::PageClock clock(console::PageTimeOfDay(), console::PageMonotonic);
  console::WebTerminal terminal(clock, web_monochrome_asked());
  console::WebAudioSink sink(clock);
  console::InstallDevices({terminal, clock, sink});
  for (;;) {
    try {
      shell::RunLettervloed({.game_running = web_game_running});
    } catch (const console::ProgramExit&) {
      // A damaged store of texts: the program ends as in the terminal.
    }
    terminal.WaitForAnyInput();
  }
}
