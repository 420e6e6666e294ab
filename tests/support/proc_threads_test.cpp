#include "tests/support/proc_threads.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "tests/support/eventually.hpp"

namespace support {
namespace {

pid_t OwnId() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

TEST(ProcThreads, ReadsAThreadFromItsStartToItsEnd) {
  std::promise<pid_t> started;
  std::promise<void> finish;
  std::thread probe([&] {
    pthread_setname_np(pthread_self(), "ProcProbe");
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    started.set_value(OwnId());
    finish.get_future().wait();
  });
  const pid_t tid = started.get_future().get();
  EXPECT_TRUE(ThreadIds(getpid()).contains(tid));
  EXPECT_TRUE(ThreadIds(getpid()).contains(OwnId()));

  // Waiting for the promise: asleep in a futex.
  ASSERT_TRUE(Eventually([&] { return BlockedIn(getpid(), tid) == SYS_futex; }));
  const auto stat = ReadThreads(getpid()).at(tid);
  EXPECT_EQ(stat.name, "ProcProbe");
  EXPECT_EQ(stat.state, 'S');
  EXPECT_NE(stat.blocked_signals & (std::uint64_t{1} << (SIGUSR1 - 1)), 0u);
  EXPECT_GT(stat.switches, 0u);

  finish.set_value();
  probe.join();
  // The kernel may list a joined thread for a moment longer.
  EXPECT_TRUE(Eventually([&] { return !ReadThread(getpid(), tid).has_value(); }));
  EXPECT_FALSE(ThreadIds(getpid()).contains(tid));
  EXPECT_EQ(BlockedIn(getpid(), tid), -1);
}

TEST(ProcThreads, CountsRunTimeAndSwitches) {
  const ThreadStat before = ReadThread(getpid(), OwnId()).value();
  // Reading the files runs this thread. A sleep is a switch: the first try
  // may already see the run time grow, before any sleep of Eventually's.
  ASSERT_TRUE(
      Eventually([&] { return ReadThread(getpid(), OwnId()).value().cpu_ns > before.cpu_ns; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const ThreadStat after = ReadThread(getpid(), OwnId()).value();
  EXPECT_GT(after.switches, before.switches);
  EXPECT_EQ(after.state, 'R');
}

}  // namespace
}  // namespace support
