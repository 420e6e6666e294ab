/*
 * Writes a room's state as lines of text and reads it back, so that another referee can take the
 * room up. EncodeState and DecodeState share one fixed order of lines: header fields, seats,
 * watchers, then the game if there is one. Reading goes through Lines, a cursor that moves on only
 * when a line begins with the expected key, so the order of the calls is the format itself. The
 * reader accepts just the spelling the writer uses and checks derived values against their
 * sources; a refusal carries a reason and no state.
 */
#include "room/room_state.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

#include "game/share_line.hpp"
#include "game/word_list.hpp"
#include "room/seats.hpp"

namespace room {
namespace {

using console::room::Decoded;
using console::room::Token;

// Change this with any change to the lines: DecodeState refuses a state with another version
// before it reads the rest.
constexpr std::string_view kVersion = "1";

std::string Hex(const Token& token) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : token) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// Lower-case hex digits only, as Hex writes them: a state reads back to the
// same text.
bool IsHex(std::string_view word, std::size_t digits) {
  return word.size() == digits &&
         word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// IsHex has checked length and digits first, so from_chars can't fail on a pair and its result
// isn't looked at.
std::optional<Token> TokenOf(std::string_view hex) {
  Token token{};
  if (!IsHex(hex, token.size() * 2)) return std::nullopt;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const char* first = hex.data() + 2 * i;
    std::from_chars(first, first + 2, token[i], 16);
  }
  return token;
}

// A whole number in decimal digits alone, no leading zero, within
// [least, most].
template <typename Number>
std::optional<Number> NumberOf(std::string_view word, Number least, Number most) {
  Number n{};
  // from_chars alone would take "-5" for a signed type and stop quietly at the x of "12x". The
  // checks below refuse those, as well as "", "007" and a number too big for the type, so each
  // value has one spelling.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos ||
      (word.size() > 1 && word[0] == '0') || error != std::errc() ||
      end != word.data() + word.size() || n < least || n > most) {
    return std::nullopt;
  }
  return n;
}

// A game code as one word: its eight characters without the hyphen.
std::string CodeWord(game::GameCode code) {
  // The text is "XXXX-XXXX"; index 4 is the hyphen.
  std::string text = game::GameCodeText(code);
  text.erase(4, 1);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  // The <= yields a last part even when it is empty: "a\nb\n" gives "a", "b" and "", and an empty
  // text gives one empty part. The result therefore has at least one element, which the front()
  // and back() calls of Lines rely on.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find(at, from), text.size());
    parts.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return parts;
}

// The lines of a state, read one after the other in their order.
class Lines {
 public:
  // Every line ends with a line end: a text cut short is no state.
  explicit Lines(std::string_view text) : lines_(Split(text, '\n')) {
    // The empty part after the final line end is dropped; it is no line of the state.
    if (lines_.back().empty()) {
      lines_.pop_back();
    } else {
      // With no lines left the first Next fails, and DecodeState refuses the text.
      lines_.clear();
    }
  }
  // The words of the next line when it begins with `key`, without it.
  std::optional<std::vector<std::string_view>> Next(std::string_view key) {
    if (next_ >= lines_.size()) return std::nullopt;
    std::vector<std::string_view> words = Split(lines_[next_], ' ');
    // On another key the cursor stays put, so a loop over repeated lines ends at the first
    // different one and leaves it for the next reader.
    if (words.front() != key) return std::nullopt;
    ++next_;
    words.erase(words.begin());
    return words;
  }
  // The one word after `key`.
  std::optional<std::string_view> Word(std::string_view key) {
    // The line is consumed even when its word count is wrong, so a caller can't retry it under the
    // same key; DecodeState refuses the state instead.
    const auto words = Next(key);
    if (!words || words->size() != 1 || words->front().empty()) return std::nullopt;
    return words->front();
  }
  bool AtEnd() const { return next_ == lines_.size(); }

 private:
  // Views into the text given to the constructor, which must outlive this object and the words it
  // hands out.
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

Decoded<RoomState> Refuse(std::string_view why) {
  Decoded<RoomState> result;
  result.refusal = why;
  return result;
}

// The game's lines: "spel" and one "punten" a player. False when they are
// not a game that can be.
bool ReadGame(Lines& lines, const std::vector<std::string_view>& words, KeptGame& game) {
  // The words are code, number of players, turn, player to move and round.
  if (words.size() != 5) return false;
  const std::optional<game::GameCode> code = game::ParseGameCode(words[0]);
  const auto players = NumberOf(words[1], 1, game::kMaxPlayers);
  const auto turn = NumberOf(words[2], 1, 1 << 16);
  // Writing the code again and comparing refuses other spellings that ParseGameCode may accept,
  // such as lower case.
  if (!code || CodeWord(*code) != words[0] || !players || !turn) return false;
  game.code = *code;
  game.at.player_count = *players;
  game.at.turn = *turn;
  // Player and round follow from the turn and the number of players, so they are only compared,
  // not stored. An unreadable number is nullopt, which equals no value and is refused too.
  if (NumberOf(words[3], 1, 4) != game.at.Player() ||
      NumberOf(words[4], 1, 1 << 16) != game.at.Round())
    return false;
  // One line for each player, in order from 1. "punten 2 7 3 0 4" is player 2 with a score of 7,
  // made of 3, 0 and 4; a player without points yet has "punten 2 0".
  for (int p = 1; p <= *players; ++p) {
    const auto points = lines.Next("punten");
    if (!points || points->size() < 2 || NumberOf((*points)[0], 1, 4) != p) return false;
    const auto score = NumberOf((*points)[1], 0, 1 << 15);
    for (std::size_t i = 2; i < points->size(); ++i) {
      const auto one = NumberOf((*points)[i], 0, game::kWordLength);
      if (!one) return false;
      game.at.points[p].push_back(*one);
    }
    // Also refuses a score that was out of range, as nullopt differs from any sum.
    if (score != std::reduce(game.at.points[p].begin(), game.at.points[p].end())) return false;
  }
  return game::IsReachable(game.at, game::GameState{}.RoundCount);
}

}  // namespace

// Owner and words go out unescaped: a space or line end in either would make a text that
// DecodeState refuses.
std::string EncodeState(const RoomState& state) {
  std::string text = "kamerstand " + std::string(kVersion) + "\neigenaar " + state.owner +
                     "\nvrij " + (state.free ? "1" : "0") + "\nwoorden " + state.words + "\nseq " +
                     std::to_string(state.seq) + "\n";
  // Empty seats get no line, which is why each line names its seat number. Seats count from 1.
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    if (const auto& kept = state.seats[seat]) {
      text +=
          "zit " + std::to_string(seat) + " " + Hex(kept->token) + (kept->here ? " 1\n" : " 0\n");
    }
  }
  for (const Token& watcher : state.watchers) text += "kijker " + Hex(watcher) + "\n";
  if (const auto& game = state.game) {
    const game::TurnStart& at = game->at;
    text += "spel " + CodeWord(game->code) + " " + std::to_string(at.player_count) + " " +
            std::to_string(at.turn) + " " + std::to_string(at.Player()) + " " +
            std::to_string(at.Round()) + "\n";
    for (int p = 1; p <= at.player_count; ++p) {
      const std::vector<int>& points = at.points[p];
      text += "punten " + std::to_string(p) + " " +
              std::to_string(std::reduce(points.begin(), points.end()));
      for (const int one : points) text += " " + std::to_string(one);
      text += "\n";
    }
  }
  return text;
}

Decoded<RoomState> DecodeState(std::string_view text) {
  // Comes before the text is split, so an oversized value costs no work.
  if (text.size() > kMaxStateBytes) return Refuse("too long");
  Lines lines(text);
  if (lines.Word("kamerstand") != kVersion) return Refuse("not a room's state of this version");
  RoomState state;
  const auto owner = lines.Word("eigenaar");
  const auto free = lines.Word("vrij");
  const auto words = lines.Word("woorden");
  const auto seq = lines.Word("seq");
  if (!owner || !free || !words || !seq) return Refuse("a line missing");
  // The whole range of the type is allowed; 4294967296 overflows it and is refused.
  const auto seq_number =
      NumberOf<std::uint32_t>(*seq, 0, std::numeric_limits<std::uint32_t>::max());
  const bool printable =
      std::all_of(owner->begin(), owner->end(), [](char c) { return c > ' ' && c < 127; });
  if (!printable || (*free != "0" && *free != "1") || !IsHex(*words, 8) || !seq_number) {
    return Refuse("a field out of range");
  }
  state.owner = *owner;
  state.free = *free == "1";
  state.words = *words;
  state.seq = *seq_number;
  // Seats must come in rising order: after "zit 2" the next number has to be at least 3, which
  // rules out duplicates as well.
  int last_seat = 0;
  while (const auto seat = lines.Next("zit")) {
    const auto number =
        seat->size() == 3 ? NumberOf((*seat)[0], last_seat + 1, game::kMaxPlayers) : std::nullopt;
    const auto token = seat->size() == 3 ? TokenOf((*seat)[1]) : std::nullopt;
    if (!number || !token || ((*seat)[2] != "0" && (*seat)[2] != "1")) return Refuse("a bad seat");
    state.seats[*number] = KeptSeat{*token, (*seat)[2] == "1"};
    last_seat = *number;
  }
  // A room taking this state up reads seat 1's token as the opener's without checking that the
  // seat is there.
  if (!state.seats[1]) return Refuse("no seat 1");
  while (const auto watcher = lines.Next("kijker")) {
    const auto token = watcher->size() == 1 ? TokenOf(watcher->front()) : std::nullopt;
    if (!token || static_cast<int>(state.watchers.size()) >= kMaxWatchers) {
      return Refuse("a bad watcher");
    }
    state.watchers.push_back(*token);
  }
  // Without this line the state has no game, as when the room is at the menu.
  if (const auto game = lines.Next("spel")) {
    state.game.emplace();
    if (!ReadGame(lines, *game, *state.game)) return Refuse("not a game that can be");
  }
  // A line that is unknown, repeated or out of order stops the reading above and ends up here.
  if (!lines.AtEnd()) return Refuse("lines after the state");
  Decoded<RoomState> result;
  // The message is set only once everything has passed, so no caller sees a half-read state.
  result.message = std::move(state);
  return result;
}

// Joins the built-in words into one string and takes its fingerprint. A room compares it with the
// one in a state it takes up and refuses a different one, so a game doesn't go on with other
// words.
std::string BuiltInWords() {
  std::string letters;
  for (const std::string_view word : game::WordTable()) letters += word;
  return game::OwnWordList(letters).fingerprint;
}

}  // namespace room
