#pragma once
// Runs the host's commands off the window's thread: one worker takes the jobs
// one at a time, in the order they were posted, so a command that waits on
// the printer never holds up the window, and commands still never overlap.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace lindra {

class CommandQueue {
 public:
  using Job = std::function<void()>;

  CommandQueue();
  // Finishes the queued jobs (without a time limit) and stops the worker.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Queues a job behind every job posted before it. Jobs posted after
  // finish() has been called are dropped.
  void post(Job job);

  // Stops taking jobs and waits until those already queued have run, at most
  // `limit`. True when the worker has finished; false when a job still runs
  // (one waiting on a printer that does not answer), which then keeps the
  // worker until the process ends.
  bool finish(std::chrono::milliseconds limit);

 private:
  struct State;
  // Shared with the worker, which may outlive this object (see finish).
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace lindra
