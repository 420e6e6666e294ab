/*
 * Builds the one-line text of a finished game, ready to share. The word list is first reduced to a
 * kind and, for an own list, a fingerprint; the line then joins the day or code, that list's name
 * and the points of each player.
 */
#include "game/share_line.hpp"

#include <cstdint>
#include <cstdio>
#include <numeric>

namespace game {
namespace {

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : bytes) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and give
    // another hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  return hash;
}

}  // namespace

WordListId OwnWordList(std::string_view letters) {
  // Eight digits and the closing NUL; the zero padding below keeps small values at eight digits.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Fnv1a64(letters) >> 32));
  return {WordListId::Kind::kOwn, hex};
}

std::string WordListText(const WordListId& words) {
  switch (words.kind) {
    case WordListId::Kind::kDictionary:
      return "hele woordenboek";
    case WordListId::Kind::kOwn:
      return "eigen lijst " + words.fingerprint;
    case WordListId::Kind::kBuiltIn:
      break;
  }
  return "ingebouwde woorden";
}

std::string ShareLine(const CodedGame& game, const WordListId& words,
                      std::span<const std::vector<int>> turn_points) {
  std::string line = "Lettervloed ";
  // A day takes the place of the code, which is then not shown.
  line += game.day ? "dag " + DateText(*game.day) : "spel " + GameCodeText(game.code);
  line += " | " + WordListText(words);
  for (std::size_t p = 0; p < turn_points.size(); ++p) {
    const std::vector<int>& points = turn_points[p];
    // Points 12, 0, 9 of the first player give "Speler 1: 21 (12 0 9)"; a player without turns
    // gets "0 ()".
    line += " | Speler " + std::to_string(p + 1) + ": " +
            std::to_string(std::accumulate(points.begin(), points.end(), 0)) + " (";
    for (std::size_t turn = 0; turn < points.size(); ++turn) {
      if (turn > 0) line += ' ';
      line += std::to_string(points[turn]);
    }
    line += ')';
  }
  return line;
}

}  // namespace game
