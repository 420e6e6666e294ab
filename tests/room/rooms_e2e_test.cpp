// Rooms end to end: two seats and a watcher, a lost referee, hostile
// messages and floods, a full and a draining referee, a whole game, a
// silent seat.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "console/room/room_messages.hpp"
#include "game/game.hpp"
#include "game/game_code.hpp"
#include "game/turn_draws.hpp"
#include "room/nats_link.hpp"
#include "room/referee.hpp"
#include "room/room_game.hpp"
#include "room/subjects.hpp"
#include "tests/room/room_on_loopback.hpp"

namespace room {
namespace {

using console::room::Decoded;

// Two players and a third who joins a game of two and so only watches: each
// types in its own turn, a key of the other's has no effect, and every
// screen is the referee's at every step. The opener's 9 ends the room.
TEST_F(RoomOnLoopback, TwoSeatsPlayTheirTurnsAndEveryScreenIsTheReferees) {
  Open();
  e2e::TmuxSession& one = *clients_[0];
  e2e::TmuxSession& two = Client({"--join", name_});
  e2e::TmuxSession& three = Client({"--join", name_});
  ExpectAllShow("Kies een mogelijkheid");
  // Seat 2's "1" at the menu is nobody's key.
  two.SendKeys({"1"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"1"});
  ExpectAllShow("Kies het aantal spelers");
  one.SendKeys({"2"});
  ExpectAllShow("Speler 1 ...... Druk op een toets");
  // Player 1's turn: the keys of seats 2 and 3 do nothing.
  two.SendKeys({"x"});
  three.SendKeys({"x"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Speler 1 ...... Druk op een toets");
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  two.SendKeys({"Space"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  one.SendKeys({"Space"});
  ExpectAllShow("Toets uw antwoord in");
  one.SendKeys({"A", "B", "C"});
  ExpectAllShow("ABC");
  one.SendKeys({"D", "E", "F", "G", "H", "I", "J", "K", "L", "Enter"});
  ExpectAllShow("FOUT", 25s);
  // Player 2's turn: now seat 2 types, and seat 1 cannot.
  ExpectAllShow("Speler 2 ...... Druk op een toets", 10s);
  one.SendKeys({"x"});
  three.SendKeys({"x"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Speler 2 ...... Druk op een toets");
  two.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  two.SendKeys({"Space"});
  ExpectAllShow("Toets uw antwoord in");
  two.SendKeys({"Q", "R"});
  ExpectAllShow("QR");
  // Esc is the opener's alone, in any turn.
  two.SendKeys({"Escape"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("QR");
  one.SendKeys({"Escape"});
  ExpectAllShow("Spel afbreken? (J/N)");
  // The dialog's answer is the opener's too.
  two.SendKeys({"J"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Spel afbreken? (J/N)");
  one.SendKeys({"J"});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"9"});
  for (e2e::TmuxSession* client : {&one, &two, &three}) {
    EXPECT_TRUE(client->WaitForText("de kamer is gesloten")) << client->Dump();
  }
}

// The referee gone mid-turn: every client says so on its bottom row within
// 5 s, over the screen it had, and goes on waiting for the room; a minute
// later it gives up, hands the terminal back and says why.
TEST_F(RoomOnLoopback, ALostRefereeIsToldWithinFiveSecondsAndGivenUpAfterAMinute) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  // The room's process and its referee, at once.
  KillRooms();
  referee_.reset();
  const auto killed = std::chrono::steady_clock::now();
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_TRUE(client->WaitFor(
        [](const std::vector<std::string>& rows) {
          return rows.size() == console::kRows &&
                 rows[21].find("Druk op de spatiebalk") != std::string::npos &&
                 rows.back().find(kConnectionLost) != std::string::npos;
        },
        6s))
        << client->Dump();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 5500ms);
  std::this_thread::sleep_until(killed + 50s);
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_EQ(client->Format("#{alternate_on}"), "1") << "given up before the minute";
  }
  for (e2e::TmuxSession* client : {&one, &two}) {
    while (client->Format("#{alternate_on}") == "1" &&
           std::chrono::steady_clock::now() < killed + 70s) {
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(client->Format("#{alternate_on}"), "0") << "not given up after the minute";
    EXPECT_TRUE(client->WaitForText(kConnectionLost)) << client->Dump();
  }
}

// Garbage, a wrong token, no token, and 10 000 key messages a second from
// seat 2 in player 1's turn: none of it has any effect, and the room plays
// on, its next key taken at once.
TEST_F(RoomOnLoopback, GarbageWrongTokensAndAFloodChangeNothing) {
  StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  const console::room::Token two = KeptToken(1);
  console::room::Token wrong = two;
  wrong[0] ^= 1;
  using console::room::SeatKind;
  using console::room::SeatMessage;
  const std::string seat = SeatSubject(name_);
  const std::string flood = console::room::Encode(SeatMessage{SeatKind::kKeys, two, {" "}});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) {
    link_->Publish(seat, flood);
    if (i % 1000 == 0) {
      link_->Publish(seat, console::room::Encode(SeatMessage{SeatKind::kKeys, wrong, {" "}}));
      link_->Publish(seat, std::string(2000, '\x01'));
      link_->Publish(seat, "\x01K");
      link_->Publish(JoinSubject(name_), std::string(500, 'J'));
      // Paced to 10 000 a second.
      std::this_thread::sleep_until(start + std::chrono::milliseconds(i / 10));
    }
  }
  ASSERT_TRUE(link_->Flush(2000));
  std::this_thread::sleep_for(500ms);
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  one.SendKeys({"Space"});
  ExpectAllShow("Toets uw antwoord in", 2s);
}

// A full referee is not in the queue group: the request finds no referee at
// all (so another one would take it), and once a room ends it takes again.
// A room gets the server's URL (which may hold a password) in its
// environment, which only its user reads, not on its command line, which
// any user of the host may.
TEST_F(RoomOnLoopback, ARoomsServerIsInItsEnvironmentNotOnItsCommandLine) {
  Open();
  const std::vector<pid_t> rooms = support::ChildrenOf(referee_->Pid());
  ASSERT_EQ(rooms.size(), 1u);
  const auto read = [&](const char* what) {
    std::ifstream file("/proc/" + std::to_string(rooms[0]) + "/" + what, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string command_line = read("cmdline");
  EXPECT_NE(command_line.find("--room"), std::string::npos);
  EXPECT_EQ(command_line.find(url_), std::string::npos) << command_line;
  const std::string variable = std::string(kServerVariable) + "=" + url_;
  EXPECT_NE(read("environ").find(variable + '\0'), std::string::npos);
}

TEST_F(RoomOnLoopback, AFullRefereeTakesNoRequest) {
  referee_.reset();
  StartReferee({"--rooms", "1"});
  Open();
  const auto left = std::chrono::steady_clock::now() + 2s;
  NatsReply second = RequestRoom();
  while (second.outcome == NatsReply::Outcome::kAnswered &&
         std::chrono::steady_clock::now() < left) {
    second = RequestRoom();  // the referee leaves the group just after it took the room
  }
  EXPECT_EQ(second.outcome, NatsReply::Outcome::kNoResponders);
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"9"});
  EXPECT_TRUE(one.WaitForText("de kamer is gesloten")) << one.Dump();
  NatsReply again;
  for (int tries = 0; tries < 50 && again.outcome != NatsReply::Outcome::kAnswered; ++tries) {
    std::this_thread::sleep_for(100ms);
    again = RequestRoom();
  }
  ASSERT_EQ(again.outcome, NatsReply::Outcome::kAnswered);
  const Decoded<console::room::Reply> reply = console::room::DecodeReply(again.data);
  ASSERT_TRUE(reply.message);
  EXPECT_TRUE(std::holds_alternative<console::room::Opened>(*reply.message));
}

// SIGTERM with a drain: no new room, the room playing plays on to its end,
// and then the referee ends.
TEST_F(RoomOnLoopback, ADrainingRefereeLetsItsRoomPlayAndTakesNoNewOne) {
  referee_.reset();
  StartReferee({"--drain", "60"});
  Open();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"1"});
  one.SendKeys({"1"});
  ExpectAllShow("Speler 1 ...... Druk op een toets");
  kill(referee_->Pid(), SIGTERM);
  // A malformed request is answered by nobody: it tells only whether the
  // referee still listens, and opens no room.
  for (int tries = 0; tries < 20; ++tries) {
    if (link_->Request(kOpenSubject, "", 200).outcome == NatsReply::Outcome::kNoResponders) break;
  }
  EXPECT_EQ(RequestRoom().outcome, NatsReply::Outcome::kNoResponders);
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  EXPECT_FALSE(referee_->Poll());
  one.SendKeys({"Escape"});
  ExpectAllShow("Spel afbreken? (J/N)");
  one.SendKeys({"J"});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"9"});
  EXPECT_TRUE(one.WaitForText("de kamer is gesloten")) << one.Dump();
  std::optional<support::Exit> ended;
  for (int tries = 0; tries < 100 && !ended; ++tries) {
    std::this_thread::sleep_for(50ms);
    ended = referee_->Poll();
  }
  ASSERT_TRUE(ended) << "the referee still runs with no room left";
  EXPECT_EQ(*ended, (support::Exit{0, 0}));
}

// A whole game of one player in a room, played to its results: every turn
// is judged by the word that the game code named in the share line draws,
// the results and the share line give the points of the answers (all wrong:
// nothing), and every screen is the referee's at the results.
TEST_F(RoomOnLoopback, AWholeGameIsTheGameOfTheCodeItsShareLineNames) {
  Open();
  e2e::TmuxSession& one = *clients_[0];
  e2e::TmuxSession& watcher = Client({"--join", name_});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"1"});
  ExpectAllShow("Kies het aantal spelers");
  one.SendKeys({"1"});
  std::vector<std::string> words;
  for (int turn = 1; turn <= 10; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    ASSERT_TRUE(one.WaitForText("Speler 1 ...... Druk op een toets", 15s)) << one.Dump();
    words.push_back(PlayWrongAnswer(one));
  }
  ExpectAllShow("UITSLAG", 20s);
  ExpectAllShow("Speler 1 ...........   0");
  one.SendKeys({"x"});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"9"});
  const std::regex share(
      R"(Lettervloed spel ([0-9A-Z]{4}-[0-9A-Z]{4}) \| ingebouwde woorden \| Speler 1: 0 \((0 ){9}0\))");
  for (e2e::TmuxSession* client : {&one, &watcher}) {
    std::string code;
    // The line as printed, wrapped at the terminal's width.
    ASSERT_TRUE(client->WaitFor([&](const std::vector<std::string>& rows) {
      std::string all;
      for (const std::string& row : rows) all += row;
      std::smatch found;
      if (std::regex_search(all, found, share)) code = found[1];
      return !code.empty();
    })) << client->Dump();
    const std::optional<game::GameCode> parsed = game::ParseGameCode(code);
    ASSERT_TRUE(parsed) << code;
    game::LoadWordList();  // the built-in words, as the room's game had
    for (int turn = 1; turn <= 10; ++turn) {
      EXPECT_EQ(words[static_cast<std::size_t>(turn - 1)], game::DrawTurn(*parsed, turn).word)
          << "turn " << turn << " of " << code;
    }
  }
}

// Seat 2 lost without a word (its terminal killed): once it has been silent
// for 10 s its turn is played from the opener's keyboard. The same terminal
// back with its kept token has seat 2 again, the whole screen at once, and
// its turn's keys are its own again.
TEST_F(RoomOnLoopback, ASilentSeatIsPlayedByTheOpenerAndItsTokenTakesItBack) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  ASSERT_GT(two.ProgramPid(), 0);
  kill(two.ProgramPid(), SIGKILL);
  const auto silent = std::chrono::steady_clock::now();
  clients_.erase(clients_.begin() + 1);
  PlayWrongAnswer(one);
  ExpectAllShow("Speler 2 ...... Druk op een toets", 20s);
  // Seat 2 away: silent for more than 10 s (judging the turn alone takes
  // longer).
  std::this_thread::sleep_until(silent + 10500ms);
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  e2e::TmuxSession& back = Client({"--join", name_}, 1);
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  one.SendKeys({"Space"});
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  back.SendKeys({"Space"});
  ExpectAllShow("Toets uw antwoord in");
}

// Another player reading every inbox sees the replies that carry the seat
// tokens, but what it sees is no seat's token: its keys in the turns of
// seats 1 and 2 have no effect, and a join with it takes neither seat.
TEST_F(RoomOnLoopback, AReplyReadByAnotherPlayerTakesNoSeat) {
  using console::room::Token;
  NatsLink sniffer(url_);
  std::mutex mutex;
  std::vector<Token> seen;
  sniffer.Subscribe("_INBOX.>", [&](const NatsMessage& m) {
    const Decoded<console::room::Reply> reply = console::room::DecodeReply(m.data);
    if (!reply.message) return;
    const std::lock_guard lock(mutex);
    if (const auto* opened = std::get_if<console::room::Opened>(&*reply.message)) {
      seen.push_back(opened->token);
    } else if (const auto* seated = std::get_if<console::room::Seated>(&*reply.message)) {
      seen.push_back(seated->token);
    }
  });
  ASSERT_TRUE(sniffer.Flush(2000));
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  std::vector<Token> tokens;
  {
    const std::lock_guard lock(mutex);
    tokens = seen;
  }
  // The open, then the joins of the opener and of seat 2.
  ASSERT_EQ(tokens.size(), 3u);
  for (const Token& token : tokens) {
    EXPECT_NE(token, KeptToken(0));
    EXPECT_NE(token, KeptToken(1));
  }
  const auto type = [&](const Token& token, const char* key) {
    sniffer.Publish(SeatSubject(name_), console::room::Encode(console::room::SeatMessage{
                                            console::room::SeatKind::kKeys, token, {key}}));
    ASSERT_TRUE(sniffer.Flush(2000));
  };
  for (const Token& token : tokens) type(token, "x");
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Speler 1 ...... Druk op een toets");
  PlayWrongAnswer(one);
  ExpectAllShow("Speler 2 ...... Druk op een toets", 20s);
  for (const Token& token : tokens) type(token, "x");
  std::this_thread::sleep_for(300ms);
  ExpectAllShow("Speler 2 ...... Druk op een toets");
  two.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  // Given as a kept token, what was seen takes a seat of its own.
  for (const Token& token : tokens) {
    const NatsReply reply = sniffer.Request(
        JoinSubject(name_), console::room::Encode(console::room::JoinRequest{{}, token}), 2000);
    const Decoded<console::room::Reply> decoded = console::room::DecodeReply(reply.data);
    const auto* seated =
        decoded.message ? std::get_if<console::room::Seated>(&*decoded.message) : nullptr;
    ASSERT_NE(seated, nullptr);
    EXPECT_NE(seated->seat, 1);
    EXPECT_NE(seated->seat, 2);
  }
}

// What a hostile client sends, as fast as its loop goes, for 14 s of
// player 1's reveal in a room of two; and what the test then checks of it.
struct Hostility {
  const char* name;
  // The `i`th message or request; the link is the test's, the room `name`.
  std::function<void(NatsLink& link, const std::string& name, const console::room::Token& two,
                     int i)>
      send;
};

void PrintTo(const Hostility& hostility, std::ostream* out) {
  *out << hostility.name;
}

// Each flood, with the marks of the reveal measured meanwhile (each comes
// with its 300 Hz tone): they stay 3 s apart, as the referee's clock gives
// them, within 0.1 s.
class AHostileClient : public RoomOnLoopback, public testing::WithParamInterface<Hostility> {};

TEST_P(AHostileClient, LeavesTheMarksOnTime) {
  StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> marks;
  NatsLink watcher(url_);
  watcher.Subscribe(ScreenSubject(name_), [&](const NatsMessage& m) {
    const Decoded<console::room::ScreenMessage> decoded = console::room::DecodeScreen(m.data);
    const auto* tone =
        decoded.message ? std::get_if<console::room::ToneMessage>(&*decoded.message) : nullptr;
    if (tone == nullptr || tone->frequency_hz != 300) return;
    const std::lock_guard lock(mutex);
    marks.push_back(std::chrono::steady_clock::now());
  });
  ASSERT_TRUE(watcher.Flush(2000));
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  const console::room::Token two = KeptToken(1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; std::chrono::steady_clock::now() < start + 14s; ++i) {
    GetParam().send(*link_, name_, two, i);
    // Paced to at most 10 000 a second.
    if (i % 100 == 0) std::this_thread::sleep_until(start + std::chrono::microseconds(i * 100));
  }
  ASSERT_TRUE(link_->Flush(2000));
  const std::lock_guard lock(mutex);
  ASSERT_GE(marks.size(), 4u) << "the reveal showed too few marks";
  for (std::size_t i = 1; i < marks.size(); ++i) {
    const auto apart = std::chrono::duration<double>(marks[i] - marks[i - 1]).count();
    EXPECT_NEAR(apart, 3.0, 0.1) << "marks " << i << " and " << i + 1;
  }
}

using console::room::Encode;

const Hostility kHostilities[] = {
    // Seat 2's own keys, out of its turn.
    {"Keys",
     [](NatsLink& link, const std::string& name, const console::room::Token& two, int) {
       link.Publish(SeatSubject(name),
                    Encode(console::room::SeatMessage{console::room::SeatKind::kKeys, two, {" "}}));
     }},
    // Rooms opened in a loop, each request waited for.
    {"Opens", [](NatsLink& link, const std::string&, const console::room::Token&,
                 int) { link.Request(kOpenSubject, Encode(console::room::OpenRequest{}), 500); }},
    // Joins in a loop: seats 3 and 4 (out of the game of two), the
    // watchers' places, then refusals.
    {"Joins",
     [](NatsLink& link, const std::string& name, const console::room::Token&, int) {
       link.Request(JoinSubject(name), Encode(console::room::JoinRequest{}), 500);
     }},
    // Garbage on every subject a player may publish on, this room's and
    // another's: malformed, truncated, oversized, and messages of the wrong
    // subject.
    {"Garbage",
     [](NatsLink& link, const std::string& name, const console::room::Token& two, int i) {
       const std::string subjects[] = {kOpenSubject, JoinSubject(name), SeatSubject(name),
                                       SeatSubject("000000000000"), JoinSubject("ZZZZZZZZZZZZ")};
       const std::string bodies[] = {
           std::string(2000, '\x01'),
           "\x01K",
           "\x01",
           "",
           std::string(127, 'J'),
           Encode(console::room::SeatMessage{console::room::SeatKind::kHeartbeat, two, {}}),
           Encode(console::room::OpenRequest{}) + "x",
           "\x02O"};
       link.Publish(subjects[i % std::size(subjects)],
                    bodies[(i / std::size(subjects)) % std::size(bodies)]);
     }},
};
INSTANTIATE_TEST_SUITE_P(Floods, AHostileClient, testing::ValuesIn(kHostilities),
                         [](const testing::TestParamInfo<Hostility>& flood) {
                           return std::string(flood.param.name);
                         });

// The requests a loop made, by their replies.
struct Replies {
  std::map<std::string, int> count;  // "opened", "seated" or the refusal's text
  void Tell(const NatsReply& reply) {
    const Decoded<console::room::Reply> decoded = console::room::DecodeReply(reply.data);
    std::string what = "none";
    if (decoded.message) {
      std::visit(
          [&](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, console::room::Refused>) {
              what = r.why;
            } else {
              what = std::is_same_v<R, console::room::Opened> ? "opened" : "seated";
            }
          },
          *decoded.message);
    }
    ++count[what];
  }
};

// Rooms opened in a loop: the referee opens its burst and then its rate,
// refuses the rest as when no room is free, and the rooms whose opener
// never came close within 15 s and some, each telling its clients why.
TEST_F(RoomOnLoopback, RoomsOpenedInALoopAreBoundedAndCloseWhenNobodyComes) {
  std::mutex mutex;
  std::map<std::string, int> told;  // the End messages' texts
  NatsLink watcher(url_);
  watcher.Subscribe("kamer.*.scherm", [&](const NatsMessage& m) {
    const Decoded<console::room::ScreenMessage> decoded = console::room::DecodeScreen(m.data);
    const auto* end =
        decoded.message ? std::get_if<console::room::EndMessage>(&*decoded.message) : nullptr;
    if (end == nullptr) return;
    const std::lock_guard lock(mutex);
    ++told[end->why];
  });
  ASSERT_TRUE(watcher.Flush(2000));
  Replies replies;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < start + 5s) replies.Tell(RequestRoom());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int opened = replies.count["opened"];
  const int burst = kOpenBurstSeconds * kDefaultOpenRate;
  EXPECT_GE(opened, burst);
  EXPECT_LE(opened, burst + static_cast<int>(seconds * kDefaultOpenRate) + 1);
  EXPECT_GT(replies.count[kNoRoomFree], 100) << "the loop was too slow to hit the bound";
  EXPECT_EQ(replies.count.size(), 2u) << "a reply neither a room nor a refusal";
  std::size_t rooms = support::ChildrenOf(referee_->Pid()).size();
  EXPECT_EQ(rooms, static_cast<std::size_t>(opened));
  const auto until = start + std::chrono::seconds(kOpenerWithinSeconds + 10);
  while (rooms > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(100ms);
    rooms = support::ChildrenOf(referee_->Pid()).size();
  }
  EXPECT_EQ(rooms, 0u) << "rooms whose opener never came still play";
  const std::lock_guard lock(mutex);
  EXPECT_EQ(told[kOpenerNeverCame], opened);
}

}  // namespace
}  // namespace room
