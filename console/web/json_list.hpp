// JSON arrays for the browser tests: the test build's facts (test_hooks.cpp)
// and the native program's reference (tests/web/native_reference.cpp).
#pragma once

#include <string>

namespace console {

// `list` as a JSON array, each entry the JSON text `item` gives for it.
template <typename List, typename Item>
std::string JsonList(const List& list, Item item) {
  std::string json = "[";
  for (const auto& entry : list) json += (json.size() > 1 ? "," : "") + item(entry);
  return json + "]";
}

}  // namespace console
