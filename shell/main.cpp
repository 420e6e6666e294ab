// The program: the real terminal, clock and sound under the console, then the
// main loop. Every way out hands the terminal back as it was.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/curses/curses_terminal.hpp"
#include "console/curses/hand_back.hpp"
#include "console/curses/real_clock.hpp"
#include "console/sdl/audio_device.hpp"
#include "shell/command_line.hpp"
#include "shell/program.hpp"
#include "shell/word_option.hpp"

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

console::BlinkStyle BlinkStyleOf(shell::BlinkMode mode) {
  switch (mode) {
    case shell::BlinkMode::kTerminal:
      return console::BlinkStyle::kTerminal;
    case shell::BlinkMode::kSoft:
      return console::BlinkStyle::kSoft;
    case shell::BlinkMode::kOff:
      return console::BlinkStyle::kOff;
    case shell::BlinkMode::kAuto:
      break;
  }
  return console::BlinkStyleFor(std::getenv("TERM"));
}

}  // namespace

// Before the terminal opens there is nothing to hand back, but an exception
// still ends the program with its message, as it does later.
int main(int argc, char** argv) try {
  std::setlocale(LC_ALL, "");
  const shell::CommandLine line = shell::ParseCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), Environment("NO_COLOR"));
  switch (line.action) {
    case shell::CommandLine::Action::kHelp:
      std::fputs(shell::UsageText().c_str(), stdout);
      return 0;
    case shell::CommandLine::Action::kVersion:
      std::fputs(shell::VersionText().c_str(), stdout);
      return 0;
    case shell::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "lettervloed: %s\n%s", line.error.c_str(), shell::UsageText().c_str());
      return 2;
    case shell::CommandLine::Action::kPlay:
      break;
  }
  shell::WordOption words = shell::TakeWordOption(line.options);
  if (words.exit_status) {
    std::fputs(words.out.c_str(), stdout);
    std::fputs(words.err.c_str(), stderr);
    return *words.exit_status;
  }

  console::CursesOptions terminal_options;
  terminal_options.monochrome = line.options.mono;
  terminal_options.ascii_lines = line.options.ascii;
  terminal_options.esc_delay = console::EscDelayFrom(std::getenv("ESCDELAY"));
  terminal_options.blink = BlinkStyleOf(line.options.blink);
  console::RealClock clock;
  console::CursesTerminal terminal(clock, terminal_options);
  // Where the tones go: the sound device, unless --silent or there is none.
  const std::unique_ptr<console::AudioSink> sink = console::OpenAudioSink(line.options.silent);
  console::InstallDevices({terminal, clock, *sink});

  return console::RunHandingBack("lettervloed", terminal, *sink,
                                 [&] { return shell::RunLettervloed(std::move(words.words)); });
} catch (const std::exception& failure) {
  std::fprintf(stderr, "lettervloed: %s\n", failure.what());
  return 1;
}
