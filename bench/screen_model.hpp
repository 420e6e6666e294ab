// The screen a real terminal would show: libvterm fed with everything the
// game writes. Its answers to terminal queries go back to the game, as a real
// terminal's would.
#pragma once

#include <cstddef>
#include <string_view>

#include "bench/snapshot.hpp"

struct VTerm;
struct VTermScreen;

namespace bench {

class ScreenModel {
 public:
  // An 80 x 25 UTF-8 terminal with an alternate screen; replies go to `reply_fd`.
  explicit ScreenModel(int reply_fd);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  void Feed(const char* bytes, std::size_t size);
  Snapshot Copy() const;
  // Whether some row shows `text`.
  bool Shows(std::string_view text) const;

 private:
  static void Reply(const char* bytes, std::size_t size, void* self);

  VTerm* vterm_;
  VTermScreen* screen_;
  int reply_fd_;
};

}  // namespace bench
