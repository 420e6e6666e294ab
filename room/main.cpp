// lettervloed-room: the referee of rooms on NATS.
//   lettervloed-room [--server URL] [--rooms N] [--drain SECONDS] [--replicas R]
//                    [--open-rate M]                take rooms, each in a process
//   LETTERVLOED_SERVER=URL LETTERVLOED_ROOM_PAD=HEX lettervloed-room --room CODE
//                    --reply SUBJECT                play one room (the referee runs this)
//   LETTERVLOED_SERVER=URL lettervloed-room --room CODE --take REVISION
//                                                   take up a room from its state
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "room/nats_link.hpp"
#include "room/referee.hpp"
#include "room/room_game.hpp"

namespace {

constexpr char kUsage[] =
    "usage: lettervloed-room [--server URL] [--rooms N] [--drain SECONDS] [--replicas R]\n"
    "                        [--open-rate M]\n"
    "Takes requests to open Lettervloed rooms on the NATS server at URL\n"
    "(default $LETTERVLOED_SERVER, else nats://127.0.0.1:4222; several,\n"
    "comma-separated, for a cluster)\n"
    "and plays at most N rooms at once, opening 5 x M at once and M a second\n"
    "more (default 2), and takes up the rooms of referees lost. SIGTERM takes\n"
    "no new room, lets those playing go on for at most SECONDS with --drain,\n"
    "then hands each over to another referee at its next turn (with none,\n"
    "ends them).\n"
    "On a cluster, R servers keep the rooms' whole screens and states (when\n"
    "first made).\n";

// The path of the running program, which the referee needs to start rooms from the same binary.
// readlink writes no closing zero, so the string is built from the length returned; on failure
// (-1) the name the program was called by has to do.
std::string ThisProgram(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0);
}

// Status 2 marks a bad command line, with the text on stderr; --help prints the same text on
// stdout and ends with 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::vector<std::string> args(argv + 1, argv + argc);
  const char* server = std::getenv(room::kServerVariable);
  // A variable that is set but empty counts as unset. A --server option read later replaces either
  // value.
  room::RefereePlan referee{server != nullptr && *server != '\0' ? server : room::kDefaultServer,
                            ThisProgram(argv[0])};
  std::string code;
  std::string reply;
  // 0 stands for "no room to take up", which is why --take refuses it below.
  std::uint64_t take = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option that comes last without its value matches no branch and ends in Usage. The test
    // does not look at what follows: in "--rooms --drain", "--drain" is taken as the number, read
    // as 0 and refused.
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (args[i] == "--server" && has_value) {
      referee.server = args[++i];
    } else if (args[i] == "--rooms" && has_value) {
      referee.most_rooms = std::atoi(args[++i].c_str());
      if (referee.most_rooms < 1) return Usage();
    } else if (args[i] == "--drain" && has_value) {
      referee.drain_seconds = std::atoi(args[++i].c_str());
      if (referee.drain_seconds < 0) return Usage();
    } else if (args[i] == "--replicas" && has_value) {
      referee.replicas = std::atoi(args[++i].c_str());
      // JetStream keeps at most 5 replicas of a stream.
      if (referee.replicas < 1 || referee.replicas > 5) return Usage();
    } else if (args[i] == "--open-rate" && has_value) {
      referee.open_rate = std::atoi(args[++i].c_str());
      if (referee.open_rate < 1) return Usage();
    } else if (args[i] == "--room" && has_value) {
      code = args[++i];
    } else if (args[i] == "--reply" && has_value) {
      reply = args[++i];
    } else if (args[i] == "--take" && has_value) {
      // Text that is no number reads as 0 and is refused here, or it would pass for a room newly
      // opened.
      take = std::strtoull(args[++i].c_str(), nullptr, 10);
      if (take == 0) return Usage();
    } else {
      return Usage();
    }
  }
  // Without --room the process is the referee, and any --reply or --take given is ignored.
  if (code.empty()) return room::RunReferee(referee);
  const std::optional<room::RoomCode> parsed = room::ParseRoomCode(code);
  const char* pad_hex = std::getenv(room::kPadVariable);
  const std::optional<console::room::Token> pad =
      room::ParseTokenHex(pad_hex != nullptr ? pad_hex : "");
  // A room opened answers its opener, with its pad; a room taken up has neither.
  if (!parsed || reply.empty() == (take == 0) || (take == 0 && !pad)) return Usage();
  // Exactly one of reply and take is set by now: the comparison above is true, and so refuses,
  // when both or neither are given. With --take 7 and no --reply it is false, and the missing pad
  // becomes a default Token.
  return room::RunRoom({referee.server, *parsed, reply, pad.value_or(console::room::Token{}),
                        referee.replicas, take});
}
