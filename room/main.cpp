// lettervloed-room: the referee of rooms on NATS.
//   lettervloed-room [--server URL] [--rooms N] [--drain SECONDS] [--replicas R]
//                                                   take rooms, each in a process
//   lettervloed-room --server URL --room CODE --reply SUBJECT
//                                                   play one room (the referee runs this)
//   lettervloed-room --server URL --room CODE --take REVISION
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
    "Takes requests to open Lettervloed rooms on the NATS server at URL\n"
    "(default nats://127.0.0.1:4222; several, comma-separated, for a cluster)\n"
    "and plays at most N rooms at once, and takes up the rooms of referees\n"
    "lost. SIGTERM takes no new room, lets those playing go on for at most\n"
    "SECONDS with --drain, then hands each over to another referee at its\n"
    "next turn (with none, ends them).\n"
    "On a cluster, R servers keep the rooms' whole screens and states (when\n"
    "first made).\n";

std::string ThisProgram(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0);
}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::vector<std::string> args(argv + 1, argv + argc);
  room::RefereePlan referee{room::kDefaultServer, ThisProgram(argv[0])};
  std::string code;
  std::string reply;
  std::uint64_t take = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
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
      if (referee.replicas < 1 || referee.replicas > 5) return Usage();
    } else if (args[i] == "--room" && has_value) {
      code = args[++i];
    } else if (args[i] == "--reply" && has_value) {
      reply = args[++i];
    } else if (args[i] == "--take" && has_value) {
      take = std::strtoull(args[++i].c_str(), nullptr, 10);
      if (take == 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (code.empty()) return room::RunReferee(referee);
  const std::optional<room::RoomCode> parsed = room::ParseRoomCode(code);
  if (!parsed || reply.empty() == (take == 0)) return Usage();
  return room::RunRoom({referee.server, *parsed, reply, referee.replicas, take});
}
