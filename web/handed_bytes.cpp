#include "web/handed_bytes.hpp"

#include <algorithm>

namespace web {

char* HandedBytes::Room(int bytes) {
  if (bytes < 0) return nullptr;
  if (rooms_.size() == kMaxRooms) rooms_.pop_front();
  // One byte more, so that an empty room has an address of its own.
  rooms_.emplace_back(static_cast<std::size_t>(bytes) + 1, '\0');
  rooms_.back().pop_back();
  return rooms_.back().data();
}

std::optional<std::string> HandedBytes::Take(const char* at, int length) {
  const auto room = std::find_if(rooms_.begin(), rooms_.end(),
                                 [&](const std::string& r) { return r.data() == at; });
  if (room == rooms_.end()) return std::nullopt;
  std::string bytes = std::move(*room);
  rooms_.erase(room);
  if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

}  // namespace web
