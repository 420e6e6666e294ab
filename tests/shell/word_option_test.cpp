// --words FILE and --check: what is printed, the exit status, the words played.
#include "shell/word_option.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace shell {
namespace {

TEST(WordOption, ReportsAndEndsOrPlays) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lettervloed-option-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const std::string three = write("drie", "zonnebloemen\nfietsenmaker\nijzerwinkels\n");
  const std::string none = write("geen", "fiets\nAmsterdammer\nbloem\n");
  const std::string latin1 = write("latin1", "zonnebloemen\ncaf\xe9\n");
  const std::string missing = (dir / "missing").string();
  const std::string escape = (dir / "mis\x1b[2Jsing").string();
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
       "lettervloed: " + (dir / "mis\\e[2Jsing").string() + ": No such file or directory\n", ""},
      {"a directory", dir.string(), true, 1, "",
       "lettervloed: " + dir.string() + ": Is a directory\n", ""},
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
    EXPECT_EQ(taken.words, c.played);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace shell
