#include "commands/command_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace lindra {

struct CommandQueue::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  bool finishing = false;
  bool done = false;

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return finishing || !jobs.empty(); });
      if (jobs.empty()) break;  // finishing, and nothing is left
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // what the job holds goes before the next one starts
      lock.lock();
    }
    done = true;
    changed.notify_all();
  }
};

CommandQueue::CommandQueue() : state_(std::make_shared<State>()) {
  worker_ = std::thread([state = state_] { state->work(); });
}

CommandQueue::~CommandQueue() {
  {
    std::lock_guard lock(state_->mutex);
    state_->finishing = true;
  }
  state_->changed.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CommandQueue::post(Job job) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->finishing) return;
    state_->jobs.push_back(std::move(job));
  }
  state_->changed.notify_all();
}

bool CommandQueue::finish(std::chrono::milliseconds limit) {
  if (!worker_.joinable()) {  // an earlier call joined the worker, or let it go
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  std::unique_lock lock(state_->mutex);
  state_->finishing = true;
  state_->changed.notify_all();
  const bool finished = state_->changed.wait_for(lock, limit, [this] { return state_->done; });
  lock.unlock();
  if (finished) {
    worker_.join();
  } else {
    // A job still waits (on a printer that does not answer): the worker keeps
    // its share of the state and ends with the process.
    worker_.detach();
  }
  return finished;
}

}  // namespace lindra
