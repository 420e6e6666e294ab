// The program in the browser: the canvas, the page clock and Web Audio under
// the console, then the main loop, with the choices under the screen taken
// as each game begins. "9" leaves the empty screen; the next key or tap
// starts the program again from its title screen. In a room it only shows
// the room's screens.
#include "console/console.hpp"
#include "console/devices.hpp"
#include "console/web/page_clock.hpp"
#include "console/web/web_audio_sink.hpp"
#include "console/web/web_terminal.hpp"
#include "shell/program.hpp"
#include "web/bridge.hpp"
#include "web/room_screen.hpp"

int main() {
  console::PageClock clock(console::PageTimeOfDay(), console::PageMonotonic);
  console::WebTerminal terminal(clock, web::MonochromeAsked());
  console::WebAudioSink sink(clock);
  console::InstallDevices({terminal, clock, sink});
  if (web::InRoom()) web::RunRoomScreen();
  web::AwaitFirstChoices();
  for (;;) {
    try {
      shell::RunLettervloed(web::PageRunSettings());
    } catch (const console::ProgramExit&) {
      // A damaged store of texts: the program ends as in the terminal.
    }
    terminal.WaitForAnyInput();
  }
}
