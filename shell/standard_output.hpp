// What the program prints on standard output: the usage, the version, the
// word file's report and the share lines. A write that fails is a failure of
// the program: told on stderr, exit status 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Writes `text` whole and returns `status`; when a write fails, says
// "lettervloed: write error: REASON" on stderr and returns 1. SIGPIPE is
// ignored meanwhile, so that a reader that has gone is the error EPIPE,
// not a silent end by the signal.
int PrintOut(std::string_view text, int status);

// The share lines of the games played, one a line, as PrintOut.
int PrintShareLines(const std::vector<std::string>& lines, int status);

}  // namespace shell
