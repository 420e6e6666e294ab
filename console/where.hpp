// The source line of a call, for the error line's place.
#pragma once

namespace console {

// As a default argument (`Where where = Where()`) it holds the caller's line:
// g++ and clang both evaluate __builtin_LINE() at the call site.
// (std::source_location is missing from the libc++ of clang 14, which the
// browser build uses.)
class Where {
 public:
  constexpr explicit Where(int line = __builtin_LINE()) : line_(line) {}
  constexpr int line() const { return line_; }

 private:
  int line_;
};

}  // namespace console
