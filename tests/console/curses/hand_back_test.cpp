// The program's run with the terminal handed back on every way out: the
// terminal closed and the sound stopped before anything is said or the
// process ends. Each case runs in a process of its own, so that a signal's
// end can be seen.
#include "console/curses/hand_back.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "console/console.hpp"
#include "console/curses/curses_terminal.hpp"

namespace console {
namespace {

// Says on stderr when it is handed back; unbuffered like the messages.
class SayingTerminal final : public Terminal {
 public:
  void Open() override {}
  void Close() override { std::fputs("closed\n", stderr); }
  bool IsMonochrome() const override { return false; }
  PresentStyle Style() const override { return {}; }
  void Present(const FrameUpdate&) override {}
  void PollKeys(KeyBuffer&) override {}
  Woken WaitKeys(KeyBuffer&, std::optional<Nanos>) override { return {}; }
};

class SayingSink final : public AudioSink {
 public:
  void Play(const ScheduledTone&) override {}
  void Stop() override { std::fputs("stopped\n", stderr); }
  void Close() override {}
};

[[noreturn]] void RunToItsEnd(const std::function<int()>& program) {
  SayingTerminal terminal;
  SayingSink sink;
  std::exit(RunHandingBack("lettervloed", terminal, sink, program));
}

class HandBackDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HandBackDeathTest, AnExceptionsMessageComesAfterTheTerminalIsBack) {
  EXPECT_EXIT(RunToItsEnd([]() -> int { throw std::runtime_error("no room left"); }),
              testing::ExitedWithCode(1), "^closed\nstopped\nlettervloed: no room left\n$");
  EXPECT_EXIT(RunToItsEnd([]() -> int { throw TerminalUnavailable("TERM is not set"); }),
              testing::ExitedWithCode(1), "^closed\nstopped\nlettervloed: TERM is not set\n$");
  EXPECT_EXIT(RunToItsEnd([]() -> int { throw 7; }), testing::ExitedWithCode(1),
              "^closed\nstopped\nlettervloed: an unknown error ended the program\n$");
}

TEST_F(HandBackDeathTest, AnEndBySignalDiesByItAfterTheTerminalIsBack) {
  EXPECT_EXIT(RunToItsEnd([]() -> int {
                throw ProgramExit{128 + SIGUSR1, SIGUSR1};
              }),
              testing::KilledBySignal(SIGUSR1), "^closed\nstopped\n$");
  EXPECT_EXIT(RunToItsEnd([]() -> int {
                throw ProgramExit{128 + SIGPIPE, SIGPIPE};
              }),
              testing::KilledBySignal(SIGPIPE), "^closed\nstopped\n$");
}

TEST_F(HandBackDeathTest, AnEndWithAStatusEndsWithIt) {
  EXPECT_EXIT(RunToItsEnd([]() -> int {
                throw ProgramExit{1, 0};
              }),
              testing::ExitedWithCode(1), "^closed\nstopped\n$");
  // The program's own end leaves the terminal to it.
  EXPECT_EXIT(RunToItsEnd([] { return 0; }), testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(RunToItsEnd([] { return 3; }), testing::ExitedWithCode(3), "^$");
}

}  // namespace
}  // namespace console
