/*
 * Turns the options into words to play, or into an exit status with text to print; without a words
 * file the result stays empty.
 */
#include "shell/word_option.hpp"

#include "shell/word_file_io.hpp"
#include "shell/word_file_summary.hpp"

namespace shell {

WordOption TakeWordOption(const Options& options) {
  WordOption taken;
  if (!options.words) return taken;
  game::WordFileContents contents = ReadWordFile(*options.words);
  const std::string path = ShownArgument(*options.words);
  const bool usable = contents.WordCount() > 0;  // none when the file is refused
  // A file with an error skips this even under --check, so its report goes to err.
  if (options.check && contents.error.empty()) {
    taken.exit_status = usable ? 0 : 1;
    taken.out = WordFileSummary(path, contents);
  } else if (!usable) {
    taken.exit_status = 1;
    taken.err = "lettervloed: " + WordFileReport(path, contents);
  } else {
    taken.words = std::move(contents.letters);
  }
  return taken;
}

}  // namespace shell
