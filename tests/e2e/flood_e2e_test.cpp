// A megabyte of letters pasted into the program, at the main menu and during
// the reveal of a turn: the program reads all of it with little memory, the
// letters are refused and change nothing on the screen, the reveal goes on,
// and a key that counts, typed after the flood, still has its effect. A
// burst read at once keeps as many keys as the key buffer holds.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "console/keys.hpp"
#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define LETTERVLOED_E2E_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LETTERVLOED_E2E_ASAN 1
#endif
#endif

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFloodBytes = std::size_t{1} << 20;
// The program's peak memory, and what the flood may add to it: less than
// itself, so the flood is never kept whole. The program runs without sound,
// as the audio library alone takes more than the program (see the bench);
// the beeps keep their timing all the same.
constexpr long kPeakMemoryKb = 8 * 1024;
constexpr long kFloodGrowthKb = kFloodBytes / 1024;

// The flood leaves the key buffer full, and each refused key waits for its
// beep to find room in the tone queue: one key every two ticks, so a key
// typed after the flood comes up behind a buffer's worth of beeps, and a key
// typed while the buffer is still full is dropped, as a full keyboard buffer
// drops it. Two ticks after the last byte was read, there is room for one
// more. How many keys the buffer keeps is the burst's test below.
constexpr std::size_t kKeysKept = console::KeyBuffer::kCapacity;
constexpr auto kBeep = 110ms;
constexpr auto kBacklog = static_cast<int>(kKeysKept + 1) * kBeep + 3s;

// Letters only: refused with the beep at the menu and during the reveal.
std::string FloodOfLetters() {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::string flood;
  flood.reserve(kFloodBytes);
  while (flood.size() < kFloodBytes) flood += letters;
  flood.resize(kFloodBytes);
  return flood;
}

long MillisSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A number field of /proc/PID/status or /proc/PID/io ("VmHWM:", "rchar:"),
// or -1.
long ProcField(int pid, const char* file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string field; in >> field;) {
    long value = -1;
    if (field == name && in >> value) return value;
  }
  return -1;
}

class Flood : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
    session_ = std::make_unique<TmuxSession>(Launch{.args = {"--silent"}});
    ASSERT_TRUE(session_->WaitForText(kMenuPrompt)) << session_->Dump();
    pid_ = session_->ProgramPid();
    ASSERT_GT(pid_, 0);
  }

  // Pastes `text` and waits until the program has read every byte of it.
  testing::AssertionResult PasteAndRead(const std::string& text) {
    const long before = ProcField(pid_, "io", "rchar:");
    if (before < 0) return testing::AssertionFailure() << "no input count of the program";
    session_->Paste(text);
    const bool read = session_->WaitFor(
        [&](const auto&) {
          return ProcField(pid_, "io", "rchar:") >= before + static_cast<long>(text.size());
        },
        30s);
    if (!read) return testing::AssertionFailure() << "the program did not read the whole paste";
    return testing::AssertionSuccess();
  }

  testing::AssertionResult PasteFlood() {
    const auto start = Clock::now();
    const testing::AssertionResult read = PasteAndRead(FloodOfLetters());
    if (read) std::cout << "[ flood    ] 1 MiB read in " << MillisSince(start) << " ms\n";
    return read;
  }

  long PeakMemoryKb() const { return ProcField(pid_, "status", "VmHWM:"); }

  // The peak memory after the flood, against `before` and the bound.
  void ExpectSmallPeakMemory(long before_kb) {
    const long peak_kb = PeakMemoryKb();
    std::cout << "[ flood    ] peak memory " << before_kb << " kB before, " << peak_kb
              << " kB after\n";
    EXPECT_GT(before_kb, 0);
    EXPECT_LT(peak_kb - before_kb, kFloodGrowthKb);
#ifdef LETTERVLOED_E2E_ASAN
    std::cout << "[ flood    ] the bound of " << kPeakMemoryKb
              << " kB is not checked: AddressSanitizer's own memory comes on top\n";
#else
    EXPECT_LT(peak_kb, kPeakMemoryKb);
#endif
  }

  // Types `key` once the backlog has room and waits for `text`, its effect.
  testing::AssertionResult KeyStillCounts(const std::string& key, const std::string& text) {
    std::this_thread::sleep_for(2 * kBeep);
    const auto typed = Clock::now();
    session_->SendKeys({key});
    if (!session_->WaitForText(text,
                               std::chrono::duration_cast<std::chrono::milliseconds>(kBacklog))) {
      return testing::AssertionFailure() << key << " after the flood: no \"" << text << "\"\n"
                                         << session_->Dump();
    }
    std::cout << "[ flood    ] " << key << " took effect after " << MillisSince(typed) << " ms\n";
    return testing::AssertionSuccess();
  }

  std::unique_ptr<TmuxSession> session_;
  int pid_ = 0;
};

TEST_F(Flood, AtTheMenuLettersOnlyBeep) {
  TmuxSession& tmux = *session_;
  const std::vector<std::string> menu = tmux.Rows();
  const long before_kb = PeakMemoryKb();
  ASSERT_TRUE(PasteFlood());
  EXPECT_EQ(tmux.Rows(), menu);
  EXPECT_TRUE(KeyStillCounts("2", " INSTRUKTIES LETTERVLOED"));
  ExpectSmallPeakMemory(before_kb);
}

TEST_F(Flood, DuringTheRevealLettersOnlyBeepAndTheMarksGoOn) {
  TmuxSession& tmux = *session_;
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  const Grid before = ReadGrid(tmux.Image());
  const long before_kb = PeakMemoryKb();
  ASSERT_TRUE(PasteFlood());

  // A new mark within three seconds, on the same letters.
  const int marks = ReadGrid(tmux.Image()).Marks();
  EXPECT_TRUE(tmux.WaitForImage(
      [&](const PaneImage& image) { return ReadGrid(image).Marks() > marks; }, 4s))
      << tmux.Dump();
  const Grid after = ReadGrid(tmux.Image());
  for (int i = 0; i < 16; ++i) {
    if (IsCapital(after.cells[i].letter)) {
      EXPECT_EQ(after.cells[i].letter, before.cells[i].letter);
    }
  }
  EXPECT_TRUE(tmux.WaitForText(kSpaceBarPrompt, 0ms)) << tmux.Dump();
  EXPECT_TRUE(KeyStillCounts("Space", "Toets uw antwoord in"));
  ExpectSmallPeakMemory(before_kb);
}

// Letters a, b, c, ... each followed by Left (as xterm sends it): each
// letter types over the field's first cell, and the Left takes the cursor
// back onto it.
constexpr int kBurstLetters = 26;
static_assert(2 * kBurstLetters > kKeysKept, "more keys than the buffer holds");

std::string BurstOfLettersAndLefts() {
  std::string burst;
  for (int i = 0; i < kBurstLetters; ++i)
    burst += std::string(1, static_cast<char>('a' + i)) + "\x1b[D";
  return burst;
}

// The answer field (row 18, columns 18..29) and the cursor's column.
struct Field {
  std::string text;
  int cursor_col = 0;
  friend bool operator==(const Field&, const Field&) = default;
};

void PrintTo(const Field& field, std::ostream* out) {
  *out << '"' << field.text << "\" cursor in column " << field.cursor_col;
}

// The field after the burst's first `kept` keys: the last letter typed in
// its first cell, the cursor after it when that letter was the last key, on
// it when a Left was.
Field AfterTheBurst(std::size_t kept) {
  std::string text(12, ' ');
  text[0] = static_cast<char>('A' + (kept - 1) / 2);
  return {text, kept % 2 == 1 ? 19 : 18};
}

// The burst comes in one read, at once, while the editor waits: the buffer
// keeps its first keys and drops the rest. A letter typed afterwards lands
// where the kept keys left the cursor, so no dropped key came in later.
TEST_F(Flood, ABurstInTheAnswerFieldKeepsWhatTheKeyBufferHolds) {
  TmuxSession& tmux = *session_;
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Toets uw antwoord in")) << tmux.Dump();
  ASSERT_TRUE(tmux.WaitFor([&](const auto&) { return tmux.Format("#{cursor_flag}") == "1"; }))
      << "no cursor in the field\n"
      << tmux.Dump();
  const auto field = [&] {
    return Field{tmux.Image().Text(18, 18, 29), std::stoi(tmux.Format("#{cursor_x}")) + 1};
  };

  ASSERT_TRUE(PasteAndRead(BurstOfLettersAndLefts()));
  Field expected = AfterTheBurst(kKeysKept);
  EXPECT_TRUE(tmux.WaitFor([&](const auto&) { return field() == expected; }))
      << testing::PrintToString(field()) << ", not " << testing::PrintToString(expected) << "\n"
      << tmux.Dump();

  tmux.SendKeys({"z"});
  expected.text[static_cast<std::size_t>(expected.cursor_col - 18)] = 'Z';
  ++expected.cursor_col;
  EXPECT_TRUE(tmux.WaitFor([&](const auto&) { return field() == expected; }))
      << testing::PrintToString(field()) << ", not " << testing::PrintToString(expected) << "\n"
      << tmux.Dump();
}

}  // namespace
}  // namespace e2e
