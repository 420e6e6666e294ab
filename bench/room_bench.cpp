// The rooms' figures, on a nats-server of the benchmark's own on loopback:
//   a remote key's time to every client's screen (median, 99th percentile),
//   the bytes on the wire in a turn, and what rooms in their reveal cost
//   the referee's host (CPU and Pss, all rooms and each).
//   build/room_bench [--rooms N] [--clients C] [--keys K] [--cluster]
//   build/room_bench --takeover RUNS
// --cluster: three nodes, two referees on two of them, the clients on the
// third. --takeover: instead, a room's referee killed mid-turn RUNS times,
// and the time until another referee's room shows the turn's start again.
// Not a test.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/keys.hpp"
#include "console/room/room_messages.hpp"
#include "console/screen_cells.hpp"
#include "room/nats_link.hpp"
#include "room/room_code.hpp"
#include "room/subjects.hpp"
#include "tests/support/loopback_nats.hpp"
#include "tests/support/proc_threads.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using namespace console::room;

// Thrown up to main, so that every process started is ended on the way.
struct BenchFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& why) {
  throw BenchFailure(why);
}

// One client's view of a room: the screen as its frames build it, when each
// frame came, and the bytes that came.
class Watcher {
 public:
  Watcher(const std::string& url, const std::string& name) : link_(url) {
    link_.Subscribe(room::ScreenSubject(name), [this](const room::NatsMessage& m) { On(m); });
    link_.Flush(2000);
    // Then the whole screen kept, as a client reads it.
    link_.OpenBucket(room::kScreenBucket);
    if (const std::optional<std::string> whole = link_.Get(name)) Apply(*whole, Clock::now());
  }

  bool Shows(const std::string& text) {
    const std::lock_guard lock(mutex_);
    for (int row = 1; row <= console::kRows; ++row) {
      if (console::RowUtf8(cells_, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Dump() {
    const std::lock_guard lock(mutex_);
    std::string rows;
    for (int row = 1; row <= console::kRows; ++row) rows += console::RowUtf8(cells_, row) + "\n";
    return rows;
  }
  std::uint32_t FrameSeq() {
    const std::lock_guard lock(mutex_);
    return frame_seq_;
  }
  // When the frame with a seq past `seq` came, once it has.
  std::optional<Clock::time_point> FramePast(std::uint32_t seq) {
    const std::lock_guard lock(mutex_);
    if (frame_seq_ <= seq) return std::nullopt;
    return frame_at_;
  }
  std::uint64_t Bytes() const { return bytes_; }
  std::uint64_t Messages() const { return messages_; }

 private:
  void On(const room::NatsMessage& m) {
    const Clock::time_point now = Clock::now();
    bytes_ += m.data.size();
    ++messages_;
    Apply(m.data, now);
  }
  void Apply(std::string_view bytes, Clock::time_point now) {
    const Decoded<ScreenMessage> decoded = DecodeScreen(bytes);
    const auto* frame = decoded.message ? std::get_if<FrameMessage>(&*decoded.message) : nullptr;
    if (frame == nullptr) return;
    const std::lock_guard lock(mutex_);
    if (frame->seq <= frame_seq_) return;
    ApplyRuns(frame->runs, cells_);
    frame_seq_ = frame->seq;
    frame_at_ = now;
  }

  room::NatsLink link_;
  std::mutex mutex_;
  console::ScreenCells cells_{};
  std::uint32_t frame_seq_ = 0;
  Clock::time_point frame_at_{};
  std::atomic<std::uint64_t> bytes_ = 0;
  std::atomic<std::uint64_t> messages_ = 0;
};

// A room opened by the benchmark, which types as its seat 1.
struct OpenedRoom {
  std::string name;
  Token token{};
};

OpenedRoom OpenRoom(room::NatsLink& link) {
  const Token pad = room::NewToken();
  const room::NatsReply reply = link.Request(room::kOpenSubject, Encode(OpenRequest{pad}), 5000);
  if (reply.outcome != room::NatsReply::Outcome::kAnswered) Fail("no referee opened a room");
  const Decoded<Reply> decoded = DecodeReply(reply.data);
  const auto* opened = decoded.message ? std::get_if<Opened>(&*decoded.message) : nullptr;
  if (opened == nullptr) Fail("the referee refused a room");
  std::string name = opened->code;
  std::erase(name, '-');
  // The opener comes at once, as its client does: a room whose opener is
  // never heard from closes.
  const Token token = Masked(opened->token, pad);
  link.Publish(room::SeatSubject(name), Encode(SeatMessage{SeatKind::kHeartbeat, token, {}}));
  return {name, token};
}

void Type(room::NatsLink& link, const OpenedRoom& room, const console::Text& key) {
  link.Publish(room::SeatSubject(room.name),
               Encode(SeatMessage{SeatKind::kKeys, room.token, {key}}));
}

void WaitFor(Watcher& watcher, const std::string& text, std::chrono::seconds limit = 30s) {
  const auto until = Clock::now() + limit;
  while (!watcher.Shows(text)) {
    if (Clock::now() > until) Fail("the room never showed \"" + text + "\"");
    std::this_thread::sleep_for(2ms);
  }
}

// ---- The referee's host, from /proc ---------------------------------------------

// User and system time of `pid` in clock ticks; 0 once it is gone.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after = line.rfind(')');
  if (after == std::string::npos) return 0;
  std::istringstream rest(line.substr(after + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// A field of /proc/PID/`file` ("Pss:", "Threads:"); 0 when there is none.
long ProcField(pid_t pid, const char* file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

constexpr char kUsage[] =
    "usage: room_bench [--rooms N] [--clients C] [--keys K] [--cluster] | --takeover RUNS";

struct Options {
  int rooms = 100;
  int clients = 4;
  int keys = 90;
  bool cluster = false;
  int takeover = 0;  // runs
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--cluster") {
      options.cluster = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) Fail(kUsage);
    const int value = std::atoi(argv[i + 1]);
    if (arg == "--rooms") options.rooms = value;
    if (arg == "--clients") options.clients = value;
    if (arg == "--keys") options.keys = value;
    if (arg == "--takeover") options.takeover = value;
  }
  if (options.rooms < 1 || options.clients < 1 || options.keys < 2) {
    Fail(kUsage);
  }
  return options;
}

// One room played by the benchmark: a clean turn's bytes, then the keys'
// times to every client while it answers (a letter, then Backspace, paced
// under the seat's rate of keys).
void OneRoom(const std::string& url, const Options& options) {
  room::NatsLink link(url);
  const OpenedRoom opened = OpenRoom(link);
  // Seat 1 beats as its client does: never away, no seating in a turn.
  std::jthread beat([&](const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    do {
      link.Publish(room::SeatSubject(opened.name),
                   Encode(SeatMessage{SeatKind::kHeartbeat, opened.token, {}}));
    } while (!wake.wait_for(lock, stop, 2s, [&] { return stop.stop_requested(); }));
  });
  std::vector<std::unique_ptr<Watcher>> watchers;
  for (int i = 0; i < options.clients; ++i) {
    watchers.push_back(std::make_unique<Watcher>(url, opened.name));
  }
  Watcher& first = *watchers.front();
  WaitFor(first, "Kies een mogelijkheid");
  Type(link, opened, "1");
  WaitFor(first, "Kies het aantal spelers");
  Type(link, opened, "1");
  WaitFor(first, "Druk op een toets");
  const std::uint64_t bytes_before = first.Bytes();
  const std::uint64_t messages_before = first.Messages();
  Type(link, opened, "x");
  WaitFor(first, "Druk op de spatiebalk als U het woord weet");
  Type(link, opened, " ");
  WaitFor(first, "Toets uw antwoord in");
  for (const char c : std::string("ABCDEFGHIJKL")) Type(link, opened, console::Text(1, c));
  Type(link, opened, console::key::kEnter);
  WaitFor(first, "Druk op een toets", 60s);
  std::printf(
      "one turn (ready prompt to the next, a wrong answer): %llu bytes in %llu messages "
      "to each client\n",
      static_cast<unsigned long long>(first.Bytes() - bytes_before),
      static_cast<unsigned long long>(first.Messages() - messages_before));

  std::vector<double> all_ms;
  std::vector<double> first_ms;
  // A turn's answer takes this many keys (a letter, then Backspace) before
  // the next turn is played to its answer.
  constexpr int kKeysATurn = 18;
  for (int i = 0; i < options.keys; ++i) {
    if (i % kKeysATurn == 0) {
      if (i > 0) {
        for (const char c : std::string("ABCDEFGHIJKL")) Type(link, opened, console::Text(1, c));
        Type(link, opened, console::key::kEnter);
        WaitFor(first, "Druk op een toets", 60s);
      }
      Type(link, opened, "x");
      WaitFor(first, "Druk op de spatiebalk als U het woord weet");
      Type(link, opened, " ");
      WaitFor(first, "Toets uw antwoord in");
      std::this_thread::sleep_for(300ms);  // the answer's field takes keys
    }
    const std::uint32_t seq = first.FrameSeq();
    const Clock::time_point sent = Clock::now();
    Type(link, opened, i % 2 == 0 ? console::Text("A") : console::key::kBackspace);
    Clock::time_point last = sent;
    for (auto& watcher : watchers) {
      std::optional<Clock::time_point> at;
      const auto limit = sent + 1s;
      while (!(at = watcher->FramePast(seq)) && Clock::now() < limit) std::this_thread::yield();
      if (!at) Fail("a key's frame never came (key " + std::to_string(i) + ")\n" + watcher->Dump());
      last = std::max(last, *at);
      if (watcher.get() == &first) {
        first_ms.push_back(std::chrono::duration<double, std::milli>(*at - sent).count());
      }
    }
    all_ms.push_back(std::chrono::duration<double, std::milli>(last - sent).count());
    // Under the seat's rate of keys.
    std::this_thread::sleep_until(sent + 60ms);
  }
  std::printf(
      "a remote key to the screen, %d keys: first client median %.2f ms, p99 %.2f ms; "
      "all %d clients median %.2f ms, p99 %.2f ms\n",
      options.keys, Percentile(first_ms, 0.5), Percentile(first_ms, 0.99), options.clients,
      Percentile(all_ms, 0.5), Percentile(all_ms, 0.99));
  Type(link, opened, console::key::kEsc);
}

// `rooms` rooms brought to their reveal at once, then their cost over 10 s:
// the referees' and their rooms', and the servers'.
void ManyRooms(const std::string& url, const std::vector<pid_t>& referees,
               const std::vector<pid_t>& servers, int rooms) {
  room::NatsLink link(url);
  std::vector<OpenedRoom> opened;
  for (int i = 0; i < rooms; ++i) opened.push_back(OpenRoom(link));
  link.OpenBucket(room::kScreenBucket);
  std::this_thread::sleep_for(3s);  // every room at its menu
  for (const char* key : {"1", "1", "x"}) {
    for (const OpenedRoom& room : opened) Type(link, room, key);
    link.Flush(5000);
    std::this_thread::sleep_for(1500ms);
  }
  const auto in_reveal = [&] {
    int count = 0;
    for (const OpenedRoom& room : opened) {
      const std::optional<std::string> whole = link.Get(room.name);
      if (!whole) continue;
      const Decoded<ScreenMessage> decoded = DecodeScreen(*whole);
      const auto* frame = decoded.message ? std::get_if<FrameMessage>(&*decoded.message) : nullptr;
      if (frame == nullptr) continue;
      console::ScreenCells cells{};
      ApplyRuns(frame->runs, cells);
      for (int row = 1; row <= console::kRows; ++row) {
        if (console::RowUtf8(cells, row).find("Druk op de spatiebalk") != std::string::npos) {
          ++count;
          break;
        }
      }
    }
    return count;
  };
  const int before = in_reveal();
  std::vector<pid_t> room_pids;
  for (const pid_t referee : referees) {
    for (const pid_t pid : support::ChildrenOf(referee)) room_pids.push_back(pid);
  }
  const auto ticks = [](const std::vector<pid_t>& pids) {
    long sum = 0;
    for (const pid_t pid : pids) sum += CpuTicks(pid);
    return sum;
  };
  const long rooms_before = ticks(room_pids) + ticks(referees);
  const long referees_before = ticks(referees);
  const long server_before = ticks(servers);
  // Each mark comes with its 300 Hz tone: the times they come, by room (of
  // these rooms: the room played before is left in its abort dialog).
  std::mutex marks_mutex;
  std::map<std::string, std::vector<Clock::time_point>> marks;
  link.Subscribe("kamer.*.scherm", [&](const room::NatsMessage& m) {
    const Clock::time_point now = Clock::now();
    const Decoded<ScreenMessage> decoded = DecodeScreen(m.data);
    const auto* tone = decoded.message ? std::get_if<ToneMessage>(&*decoded.message) : nullptr;
    if (tone == nullptr || tone->frequency_hz != 300) return;
    const std::lock_guard lock(marks_mutex);
    marks[std::string(m.subject)].push_back(now);
  });
  link.Flush(5000);
  const auto start = Clock::now();
  std::this_thread::sleep_for(10s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double rooms_cpu =
      static_cast<double>(ticks(room_pids) + ticks(referees) - rooms_before) / hz / seconds;
  const double server_cpu = static_cast<double>(ticks(servers) - server_before) / hz / seconds;
  // The referees alone: what watching every room's lease costs them.
  const double referees_cpu = static_cast<double>(ticks(referees) - referees_before) / hz / seconds;
  long pss_kb = 0, threads = 0;
  for (const pid_t pid : room_pids) {
    pss_kb += ProcField(pid, "smaps_rollup", "Pss:");
    threads += ProcField(pid, "status", "Threads:");
  }
  std::vector<double> late_ms;
  {
    const std::lock_guard lock(marks_mutex);
    for (const OpenedRoom& room : opened) {
      const std::vector<Clock::time_point>& times = marks[room::ScreenSubject(room.name)];
      for (std::size_t i = 1; i < times.size(); ++i) {
        const double apart = std::chrono::duration<double>(times[i] - times[i - 1]).count();
        late_ms.push_back(std::abs(apart - 3.0) * 1000.0);
      }
    }
  }
  if (late_ms.empty()) Fail("no marks came in the reveals");
  const auto on_time =
      std::count_if(late_ms.begin(), late_ms.end(), [](double ms) { return ms <= 100.0; });
  std::printf(
      "marks 3 s apart, %zu intervals: off by median %.1f ms, p99 %.1f ms, worst %.1f ms; "
      "%.2f %% within 0.1 s\n",
      late_ms.size(), Percentile(late_ms, 0.5), Percentile(late_ms, 0.99), Percentile(late_ms, 1.0),
      100.0 * static_cast<double>(on_time) / static_cast<double>(late_ms.size()));
  const int after = in_reveal();
  const double n = static_cast<double>(room_pids.size());
  std::printf(
      "%d rooms (%d in their reveal before, %d after): the referees and their rooms %.3f "
      "cores (%.2f %% of a core a room; the referees alone %.3f), the servers %.3f cores; Pss "
      "%.1f MB (%.0f kB a room), %.1f threads a room\n",
      rooms, before, after, rooms_cpu, 100.0 * rooms_cpu / n, referees_cpu, server_cpu,
      static_cast<double>(pss_kb) / 1024.0, static_cast<double>(pss_kb) / n,
      static_cast<double>(threads) / n);
}

// Until a referee listens in the queue group (a malformed request, which
// it leaves unanswered, finds a responder).
void AwaitReferee(const std::string& url) {
  room::NatsLink probe(url);
  for (int tries = 0; tries < 100; ++tries) {
    if (probe.Request(room::kOpenSubject, "", 100).outcome !=
        room::NatsReply::Outcome::kNoResponders)
      break;
  }
}

// A referee in a session and process group of its own, which its rooms
// share: one kill(-pid) ends them all, as a host that dies.
std::unique_ptr<support::ChildProcess> LoseableReferee(const std::string& url) {
  auto referee = std::make_unique<support::ChildProcess>(
      support::Command{{"setsid", LETTERVLOED_ROOM_PATH, "--server", url}});
  AwaitReferee(url);
  return referee;
}

// `runs` times: a room opened on one referee, played to its reveal, a
// second referee started, the first killed with its room; the time from the
// kill to the turn's ready prompt in the second's room, on a client's screen.
void Takeover(const std::string& url, int runs) {
  room::NatsLink link(url);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    auto lost = LoseableReferee(url);
    const OpenedRoom opened = OpenRoom(link);
    Watcher watcher(url, opened.name);
    WaitFor(watcher, "Kies een mogelijkheid");
    for (const char* key : {"1", "2", "x"}) {
      Type(link, opened, key);
      std::this_thread::sleep_for(300ms);
    }
    WaitFor(watcher, "Druk op de spatiebalk als U het woord weet");
    auto taker = LoseableReferee(url);
    // Into the reveal, at a point of the lease's round that varies by run.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500 + 170 * run));
    const std::uint32_t seq = watcher.FrameSeq();
    kill(-lost->Pid(), SIGKILL);
    const Clock::time_point killed = Clock::now();
    lost->Wait();
    const auto until = killed + 10s;
    std::optional<Clock::time_point> shown;
    while (Clock::now() < until && !shown) {
      if (watcher.FrameSeq() > seq + 500 && watcher.Shows("Druk op een toets")) {
        shown = watcher.FramePast(seq + 500);
      }
      std::this_thread::sleep_for(1ms);
    }
    if (!shown) Fail("no referee took the room up\n" + watcher.Dump());
    seconds.push_back(std::chrono::duration<double>(*shown - killed).count());
    std::printf("run %d: the turn shown again %.3f s after its referee was killed\n", run + 1,
                seconds.back());
    Type(link, opened, console::key::kEsc);
    WaitFor(watcher, "Spel afbreken");
    Type(link, opened, "J");
    WaitFor(watcher, "Kies een mogelijkheid");
    Type(link, opened, "9");
    kill(-taker->Pid(), SIGTERM);
    taker->Wait();
  }
  std::printf("a lost referee's room back on the screen: median %.3f s, worst %.3f s (%d runs)\n",
              Percentile(seconds, 0.5), Percentile(seconds, 1.0), runs);
}

// The servers (one, or a cluster of three) and the referees (one, or two
// on different nodes of the cluster, or none for --takeover), ended in the
// end whatever happened.
class Host {
 public:
  Host(const Options& options)
      : dir_(std::filesystem::temp_directory_path() /
             ("lettervloed-room-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    const int nodes = options.cluster ? 3 : 1;
    std::vector<int> ports, routes;
    std::string all_routes;
    for (int i = 0; i < nodes; ++i) {
      ports.push_back(support::FreePort());
      routes.push_back(support::FreePort());
      all_routes +=
          (i > 0 ? ",nats://127.0.0.1:" : "nats://127.0.0.1:") + std::to_string(routes.back());
    }
    for (int i = 0; i < nodes; ++i) {
      const std::string name = "n" + std::to_string(i);
      std::vector<std::string> cluster;
      if (options.cluster) {
        cluster = {"-n",
                   name,
                   "--cluster_name",
                   "lettervloed",
                   "--cluster",
                   "nats://127.0.0.1:" + std::to_string(routes[static_cast<std::size_t>(i)]),
                   "--routes",
                   all_routes};
      }
      servers_.push_back(support::StartNatsServer(ports[static_cast<std::size_t>(i)],
                                                  (dir_ / name).string(), cluster));
      urls_.push_back("nats://127.0.0.1:" + std::to_string(ports[static_cast<std::size_t>(i)]));
    }
    WaitForJetStream(options.cluster ? 3 : 1);
    const std::string program = LETTERVLOED_ROOM_PATH;
    const std::string most = std::to_string(options.rooms + 1);
    const std::string replicas = options.cluster ? "3" : "1";
    const int referees = options.takeover > 0 ? 0 : options.cluster ? 2 : 1;
    for (int i = 0; i < referees; ++i) {
      referees_.push_back(std::make_unique<support::ChildProcess>(
          support::Command{{program, "--server", urls_[static_cast<std::size_t>(i)], "--rooms",
                            most, "--replicas", replicas, "--open-rate", most}}));
    }
    if (referees > 0) AwaitReferee(ClientUrl());
  }
  ~Host() {
    for (const auto& referee : referees_) kill(referee->Pid(), SIGTERM);
    for (const auto& referee : referees_) referee->Wait();
    servers_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The clients' node: the last.
  const std::string& ClientUrl() const { return urls_.back(); }
  std::vector<pid_t> Referees() const { return Pids(referees_); }
  std::vector<pid_t> Servers() const { return Pids(servers_); }

 private:
  static std::vector<pid_t> Pids(const std::vector<std::unique_ptr<support::ChildProcess>>& all) {
    std::vector<pid_t> pids;
    for (const auto& child : all) pids.push_back(child->Pid());
    return pids;
  }
  void WaitForJetStream(int replicas) {
    for (int tries = 0; tries < 200; ++tries) {
      try {
        room::NatsLink probe(ClientUrl());
        probe.OpenBucket("probe", 60, replicas);
        return;
      } catch (const room::NatsError&) {
        std::this_thread::sleep_for(100ms);
      }
    }
    Fail("JetStream never answered");
  }

  std::filesystem::path dir_;
  std::vector<std::string> urls_;
  std::vector<std::unique_ptr<support::ChildProcess>> servers_;
  std::vector<std::unique_ptr<support::ChildProcess>> referees_;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = Parse(argc, argv);
    if (support::NatsServerPath().empty()) Fail("no nats-server (Debian package nats-server)");
    const Host host(options);
    if (options.takeover > 0) {
      Takeover(host.ClientUrl(), options.takeover);
      return 0;
    }
    std::printf("%s\n", options.cluster ? "three nodes, two referees, the clients on a third node"
                                        : "one server, one referee");
    OneRoom(host.ClientUrl(), options);
    ManyRooms(host.ClientUrl(), host.Referees(), host.Servers(), options.rooms);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "room_bench: %s\n", failure.what());
    return 1;
  }
}
