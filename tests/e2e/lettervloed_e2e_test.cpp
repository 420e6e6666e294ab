// The built program on a real terminal emulator: the title screen and its
// colours, the menu, every way out restoring the terminal, window sizes,
// Ctrl-Z, and the terminals it refuses.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

using support::Repeat;

class EndToEnd : public InTmux<> {
 protected:
  // Starts the program and waits for the main menu.
  TmuxSession& StartAtMenu(const Launch& launch = {}) {
    Start(launch);
    EXPECT_TRUE(session_->WaitForText(kMenuPrompt)) << session_->Dump();
    return *session_;
  }
  TmuxSession& Start(const Launch& launch = {}) {
    session_ = std::make_unique<TmuxSession>(launch);
    return *session_;
  }

  // The terminal is as the program found it: the main screen back, the
  // cursor on, the modes restored.
  void ExpectRestored(const Ending& ending) {
    EXPECT_TRUE(ending.modes_restored);
    EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
    EXPECT_EQ(session_->Format("#{cursor_flag}"), "1");
    EXPECT_TRUE(session_->WaitForText("runner: started", 0ms)) << session_->Dump();
    EXPECT_FALSE(session_->WaitForText(kMenuPrompt, 0ms)) << session_->Dump();
  }

  std::unique_ptr<TmuxSession> session_;
};

struct Area {
  const char* what;
  int top, bottom, left, right;
  int fg, bg;
};

TEST_F(EndToEnd, TitleScreenInItsColours) {
  TmuxSession& tmux = StartAtMenu();
  const PaneImage image = tmux.Image();
  const Area areas[] = {
      {"shading, top", 1, 1, 1, 79, kBrightWhite, kRed},
      {"frame, top", 2, 2, 1, 79, kBrightWhite, kRed},
      {"frame, left", 3, 22, 1, 4, kBrightWhite, kRed},
      {"frame, right", 3, 22, 76, 79, kBrightWhite, kRed},
      {"inner area", 3, 22, 5, 75, kBrightWhite, kBlue},
      {"frame, bottom", 23, 23, 1, 79, kBrightWhite, kRed},
      {"shading, bottom left", 24, 24, 1, 26, kBrightWhite, kRed},
      {"notice line", 24, 24, 27, 52, kBrightWhite, kBlack},
      {"shading, bottom right", 24, 24, 53, 79, kBrightWhite, kRed},
      {"column 80", 1, 25, 80, 80, kBrightWhite, kBlack},
      {"row 25", 25, 25, 1, 80, kBrightWhite, kBlack},
  };
  for (const Area& area : areas) {
    for (int row = area.top; row <= area.bottom; ++row) {
      for (int col = area.left; col <= area.right; ++col) {
        const ShownCell& cell = image.At(row, col);
        // A blank's foreground cannot be seen: only its background counts.
        if (cell.glyph != " ") {
          EXPECT_EQ(cell.fg, area.fg) << area.what << " " << row << "," << col;
        }
        ASSERT_EQ(cell.bg, area.bg) << area.what << " " << row << "," << col;
        ASSERT_FALSE(cell.blink || cell.reverse) << area.what << " " << row << "," << col;
      }
    }
  }
  // The glyphs as the terminal shows them.
  EXPECT_EQ(image.Text(1, 1, 80), Repeat("░", 79) + " ");
  EXPECT_EQ(image.Text(2, 1, 79), "░░░╔" + Repeat("═", 71) + "╗░░░");
  EXPECT_EQ(image.Text(5, 8, 8), "▓");
  EXPECT_EQ(image.Text(15, 30, 50), "1. Lettervloed spelen");
  EXPECT_EQ(image.Text(25, 1, 80), Repeat(" ", 80));
}

// NO_COLOR: bright is bold, black on light grey is reverse video, and the
// terminal's own colours stay.
TEST_F(EndToEnd, NoColorDrawsTheMonochromeWay) {
  TmuxSession& tmux = StartAtMenu({.environment = {"NO_COLOR=1"}});
  const ShownCell frame = tmux.Image().At(2, 4);  // 15 on 0
  EXPECT_EQ(frame.glyph, "╔");
  EXPECT_TRUE(frame.bold);
  EXPECT_FALSE(frame.reverse);
  EXPECT_EQ(frame.fg, -1);
  EXPECT_EQ(frame.bg, -1);
  tmux.SendKeys({"2"});
  ASSERT_TRUE(tmux.WaitForText(" INSTRUKTIES LETTERVLOED")) << tmux.Dump();
  const ShownCell bar = tmux.Image().At(3, 6);  // 0 on 7
  EXPECT_EQ(bar.glyph, "I");
  EXPECT_TRUE(bar.reverse);
  EXPECT_FALSE(bar.bold);
  EXPECT_EQ(bar.bg, -1);
}

TEST_F(EndToEnd, InstructionsAndBack) {
  TmuxSession& tmux = StartAtMenu();
  tmux.SendKeys({"2"});
  ASSERT_TRUE(tmux.WaitForText(" INSTRUKTIES LETTERVLOED")) << tmux.Dump();
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() >= 20 && rows[19].find(kMenuPrompt) != std::string::npos;
  })) << tmux.Dump();
}

TEST_F(EndToEnd, NineEndsWithTheTerminalRestored) {
  TmuxSession& tmux = StartAtMenu();
  Ending ending{};
  ASSERT_TRUE(QuitFromMenu(tmux, &ending));
  EXPECT_EQ(ending.signal, 0);
  ExpectRestored(ending);
}

// Each signal that ends the program: the terminal restored first, then the
// program dies by that signal. SIGABRT takes the crash path (SIGSEGV would
// too, but a sanitizer build answers that one itself).
TEST_F(EndToEnd, SignalsRestoreTheTerminalAndEndTheProgramByThem) {
  struct Case {
    const char* what;
    int signal;
    bool typed;  // Ctrl-C at the keyboard, else sent with kill
  };
  const Case cases[] = {
      {"Ctrl-C", SIGINT, true},    {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
      {"SIGQUIT", SIGQUIT, false}, {"SIGABRT", SIGABRT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession& tmux = StartAtMenu();
    if (c.typed) {
      tmux.SendKeys({"C-c"});
    } else {
      const int pid = tmux.ProgramPid();
      ASSERT_GT(pid, 0) << c.what;
      kill(pid, c.signal);
    }
    const auto ending = tmux.WaitForEnd();
    ASSERT_TRUE(ending) << c.what << "\n" << tmux.Dump();
    EXPECT_EQ(ending->signal, c.signal) << c.what;
    ExpectRestored(*ending);
  }
}

// Ctrl-Z, and the signals a terminal sends a job that reads or writes from
// the background: each hands the terminal back and stops, and the screen
// comes back whole when the job goes on.
TEST_F(EndToEnd, StopsHandTheTerminalBackAndTheScreenComesBack) {
  const struct {
    const char* what;
    int signal;  // 0: Ctrl-Z typed
  } cases[] = {{"Ctrl-Z", 0}, {"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN}, {"SIGTTOU", SIGTTOU}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession& tmux = StartAtMenu();
    if (c.signal == 0) {
      tmux.SendKeys({"C-z"});
    } else {
      ASSERT_EQ(kill(tmux.ProgramPid(), c.signal), 0);
    }
    ASSERT_TRUE(tmux.WaitForText("runner: stopped modes=same")) << tmux.Dump();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
    tmux.SendKeys({"Enter"});  // the runner's fg
    ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
    EXPECT_EQ(tmux.Image().Text(1, 1, 4), "░░░░") << "drawn whole again";
    Ending ending{};
    ASSERT_TRUE(QuitFromMenu(tmux, &ending));
    ExpectRestored(ending);
  }
}

TEST_F(EndToEnd, SmallWindowShowsTheSizeNeededUntilItGrows) {
  TmuxSession& tmux = Start({.cols = 60, .rows = 20});
  ASSERT_TRUE(tmux.WaitForText("minstens 80 x 24 nodig")) << tmux.Dump();
  EXPECT_TRUE(tmux.WaitForText("60 x 20", 0ms)) << tmux.Dump();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  tmux.Resize(79, 25);
  ASSERT_TRUE(tmux.WaitForText("79 x 25")) << tmux.Dump();
  tmux.Resize(80, 24);
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  EXPECT_TRUE(QuitFromMenu(tmux));
}

TEST_F(EndToEnd, TwentyFourRowsShowRowsOneToTwentyFour) {
  TmuxSession& tmux = StartAtMenu({.rows = 24});
  ASSERT_EQ(tmux.Rows().size(), 24u) << tmux.Dump();
  const PaneImage image = tmux.Image();
  EXPECT_EQ(image.Text(1, 1, 4), "░░░░");  // shading, row 1
  EXPECT_EQ(image.Text(2, 1, 4), "░░░╔");  // frame, row 2
  EXPECT_EQ(image.Text(20, 30, 50), kMenuPrompt);
  EXPECT_EQ(image.Text(23, 1, 4), "░░░╚");  // frame, row 23
  EXPECT_EQ(image.At(24, 26).bg, kRed);     // shading, row 24
  EXPECT_EQ(image.At(24, 27).bg, kBlack);   // the notice line, row 24
}

TEST_F(EndToEnd, RefusesTerminalsItCannotRun) {
  struct Case {
    const char* what;
    Launch launch;
    std::string message;
  };
  const Case cases[] = {
      {"TERM=dumb", {.environment = {"TERM=dumb"}}, "lettervloed: terminal type 'dumb'"},
      {"unknown TERM", {.environment = {"TERM=no-such-terminal"}}, "unknown terminal type"},
      {"input not a terminal", {.stdin_null = true}, "must be a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession& tmux = Start(c.launch);
    const auto ending = tmux.WaitForEnd();
    ASSERT_TRUE(ending) << c.what << "\n" << tmux.Dump();
    EXPECT_EQ(ending->exit_status, 1) << c.what;
    EXPECT_TRUE(ending->modes_restored) << c.what;
    EXPECT_TRUE(tmux.WaitForText(c.message, 0ms)) << c.what << "\n" << tmux.Dump();
  }
}

}  // namespace
}  // namespace e2e
