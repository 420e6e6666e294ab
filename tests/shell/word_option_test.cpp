// --words FILE and --check: what is printed, the exit status, the words played.
#include "shell/word_option.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/scratch_dir.hpp"

namespace shell {
namespace {

// TakeWordOption hands back its texts, status and words instead of printing or ending, so each
// outcome can be compared as a value.
TEST(WordOption, ReportsAndEndsOrPlays) {
  const support::ScratchDir dir("lettervloed-option");
  // The words played come back in capitals and in alphabetical order, not in the order of the
  // file.
  const std::string three = dir.Write("drie", "zonnebloemen\nfietsenmaker\nijzerwinkels\n");
  const std::string none = dir.Write("geen", "fiets\nAmsterdammer\nbloem\n");
  // A lone \xe9 byte, "é" in Latin-1, is not valid UTF-8.
  const std::string latin1 = dir.Write("latin1", "zonnebloemen\ncaf\xe9\n");
  const std::string missing = dir.PathOf("missing");
  // Never written, so it fails as the missing file does; its raw Esc must come out as \e in the
  // message.
  const std::string escape = dir.PathOf("mis\x1b[2Jsing");
  // The same text goes to stdout under --check, where it is the answer asked for, and to stderr
  // behind the program's name when a game was wanted. The status is 1 both times.
  const std::string kNoneSummary =
      none +
      ": no usable word\n"
      "skipped lines, by reason:\n"
      "  another length           2  (line 1 \"fiets\", line 3 \"bloem\")\n"
      "  name                     1  (line 2 \"Amsterdammer\")\n";
  const struct {
    const char* what;
    std::optional<std::string> words;
    bool check;
    // Empty means go on and play; a number ends the program with that status.
    std::optional<int> exit_status;
    std::string out, err, played;
  } cases[] = {
      {"no word file", std::nullopt, false, std::nullopt, "", "", ""},
      {"three words to play", three, false, std::nullopt, "", "",
       "FIETSENMAKERIJZERWINKELSZONNEBLOEMEN"},
      {"three words checked", three, true, 0, three + ": 3 usable words\n", "", ""},
      {"no usable word", none, false, 1, "", "lettervloed: " + kNoneSummary, ""},
      {"no usable word checked", none, true, 1, kNoneSummary, "", ""},
      {"a missing file", missing, false, 1, "",
       "lettervloed: " + missing + ": No such file or directory\n", ""},
      {"a name that would drive the terminal", escape, false, 1, "",
       "lettervloed: " + dir.PathOf("mis\\e[2Jsing") + ": No such file or directory\n", ""},
      {"a directory", dir.Path(), true, 1, "", "lettervloed: " + dir.Path() + ": Is a directory\n",
       ""},
      {"not UTF-8", latin1, false, 1, "", "lettervloed: " + latin1 + ": line 2 is not UTF-8\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.words = c.words;
    options.check = c.check;
    const WordOption taken = TakeWordOption(options);
    EXPECT_EQ(taken.exit_status, c.exit_status);
    EXPECT_EQ(taken.out, c.out);
    EXPECT_EQ(taken.err, c.err);
    // Empty for each row that ends the program, and also without a word file.
    EXPECT_EQ(taken.words, c.played);
  }
}

}  // namespace
}  // namespace shell
