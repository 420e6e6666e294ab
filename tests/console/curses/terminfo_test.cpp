// The terminfo strings as the crash handler writes them: without padding.
#include "console/curses/terminfo.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Unpadded, DropsPaddingOnly) {
  struct Case {
    const char* value;
    const char* unpadded;
  };
  const Case cases[] = {
      {"", ""},
      {"\x1b[m", "\x1b[m"},
      {"\x1b[?25h$<5>", "\x1b[?25h"},
      {"\x1b[H$<2*/>\x1b[2J", "\x1b[H\x1b[2J"},
      {"$<100>\x1b[?1049l", "\x1b[?1049l"},
      {"cost $5", "cost $5"},  // a dollar without < stays
      {"a$<5", "a$<5"},        // no closing >: not padding
      {"$$<1>$", "$$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Unpadded(c.value), c.unpadded) << c.value;
  }
}

}  // namespace
}  // namespace console
