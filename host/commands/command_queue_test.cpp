// The worker that runs the host's commands: one at a time, in the order they
// were posted, off the posting thread, and a bounded wait at the end.
#include "commands/command_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace lindra {
namespace {

using namespace std::chrono_literals;

TEST(CommandQueue, RunsJobsOneAtATimeInTheOrderPostedOffThePostingThread) {
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<bool> onPostingThread{false};
  const auto poster = std::this_thread::get_id();
  {
    CommandQueue queue;
    for (int i = 0; i < 40; ++i) {
      queue.post([&, i] {
        const int now = ++running;
        if (now > mostAtOnce) mostAtOnce = now;
        if (std::this_thread::get_id() == poster) onPostingThread = true;
        // Early jobs take longer, so a second worker would overtake them.
        std::this_thread::sleep_for(std::chrono::microseconds(i < 5 ? 3000 : 50));
        {
          std::lock_guard lock(mutex);
          order.push_back(i);
        }
        --running;
      });
    }
    EXPECT_TRUE(queue.finish(10s));
    EXPECT_TRUE(queue.finish(10s));  // asked again: still all done
  }
  std::vector<int> expected(40);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_FALSE(onPostingThread);
}

TEST(CommandQueue, PostingNeverWaitsForARunningJob) {
  CommandQueue queue;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> secondRan;
  queue.post([released] { released.wait(); });
  const auto before = std::chrono::steady_clock::now();
  queue.post([&secondRan] { secondRan.set_value(); });
  EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
  // The second job waits its turn behind the first.
  auto second = secondRan.get_future();
  EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
  release.set_value();
  EXPECT_EQ(second.wait_for(10s), std::future_status::ready);
}

TEST(CommandQueue, FinishRunsWhatIsQueuedButGivesUpOnAJobThatHangs) {
  // Queued jobs still run when the program ends (a last settings save).
  std::atomic<int> ran{0};
  {
    CommandQueue queue;
    for (int i = 0; i < 3; ++i) queue.post([&ran] { ++ran; });
    EXPECT_TRUE(queue.finish(10s));
    queue.post([&ran] { ++ran; });  // too late: dropped
  }
  EXPECT_EQ(ran, 3);

  // A job that hangs (a printer that never answers) costs at most the limit.
  auto gate = std::make_shared<std::promise<void>>();
  auto opened = gate->get_future().share();
  auto finished = std::make_shared<std::promise<void>>();
  auto done = finished->get_future();
  {
    CommandQueue queue;
    queue.post([opened, finished] {
      opened.wait();
      finished->set_value();
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.finish(100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  }
  // The let-go worker still ends its job safely after the queue is gone.
  gate->set_value();
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace lindra
