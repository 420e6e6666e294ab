// The program: the real terminal, clock and sound under the console, then the
// main loop. Every way out hands the terminal back as it was.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "shell/standard_output.hpp"
#include "shell/word_option.hpp"
#ifdef LETTERVLOED_ROOMS
#include "client/join.hpp"
#endif

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

game::CalendarDate LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

console::CursesOptions TerminalOptions(const shell::Options& options) {
  console::CursesOptions terminal;
  terminal.monochrome = options.mono;
  terminal.ascii_lines = options.ascii;
  terminal.esc_delay = console::EscDelayFrom(std::getenv("ESCDELAY"));
  terminal.blink = options.blink.value_or(console::BlinkStyleFor(std::getenv("TERM")));
  return terminal;
}

// A room's thin screen in place of the game.
int JoinRoom(const shell::Options& options) {
#ifdef LETTERVLOED_ROOMS
  client::JoinPlan plan{options.join.value_or(""), options.server.value_or(""),
                        TerminalOptions(options), options.silent};
  return options.open ? client::RunOpen(std::move(plan)) : client::RunJoin(std::move(plan));
#else
  (void)options;
  std::fputs("lettervloed: built without rooms (no libnats-dev)\n", stderr);
  return 1;
#endif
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
      return shell::PrintOut(shell::UsageText(), 0);
    case shell::CommandLine::Action::kVersion:
      return shell::PrintOut(shell::VersionText(), 0);
    case shell::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "lettervloed: %s\n%s", line.error.c_str(), shell::UsageText().c_str());
      return 2;
    case shell::CommandLine::Action::kPlay:
      break;
  }
  if (line.options.join || line.options.open) return JoinRoom(line.options);
  shell::WordOption words = shell::TakeWordOption(line.options);
  if (words.exit_status) {
    std::fputs(words.err.c_str(), stderr);
    return shell::PrintOut(words.out, *words.exit_status);
  }

  console::RealClock clock;
  console::CursesTerminal terminal(clock, TerminalOptions(line.options));
  // Where the tones go: the sound device, unless --silent or there is none.
  const std::unique_ptr<console::AudioSink> sink = console::OpenAudioSink(line.options.silent);
  console::InstallDevices({terminal, clock, *sink});

  // The share lines wait for the terminal to be handed back.
  std::vector<std::string> shared;
  shell::RunSettings settings;
  if (!words.words.empty()) settings.word_list = game::OwnWordList(words.words);
  settings.file_words = std::move(words.words);
  settings.next_game = shell::CodeOfEachGame(line.options, LocalDate);
  settings.share = [&](const std::string& share_line) { shared.push_back(share_line); };
  const int status = console::RunHandingBack(
      "lettervloed", terminal, *sink, [&] { return shell::RunLettervloed(std::move(settings)); });
  return shell::PrintShareLines(shared, status);
} catch (const std::exception& failure) {
  std::fprintf(stderr, "lettervloed: %s\n", failure.what());
  return 1;
}
