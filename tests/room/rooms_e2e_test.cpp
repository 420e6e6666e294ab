// Rooms end to end: two seats and a watcher, a lost referee, hostile
// messages, a full and a draining referee, a whole game, a silent seat.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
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

// The referee gone mid-turn: every client says so within 5 s and hands the
// terminal back.
TEST_F(RoomOnLoopback, ALostRefereeIsToldWithinFiveSeconds) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  // The room's process and its referee, at once.
  KillRooms();
  referee_.reset();
  const auto killed = std::chrono::steady_clock::now();
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_TRUE(client->WaitForText(kConnectionLost, 6s)) << client->Dump();
    EXPECT_EQ(client->Format("#{alternate_on}"), "0");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 5500ms);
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

// Seat 2 floods 10 000 key messages a second through player 1's reveal:
// the marks (each comes with its 300 Hz tone) stay 3 s apart, as the
// referee's clock gives them, within 0.1 s.
TEST_F(RoomOnLoopback, AFloodOfKeysLeavesTheMarksOnTime) {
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
  const std::string flood = console::room::Encode(
      console::room::SeatMessage{console::room::SeatKind::kKeys, KeptToken(1), {" "}});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 140000; ++i) {  // 14 s
    link_->Publish(SeatSubject(name_), flood);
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

}  // namespace
}  // namespace room
