#pragma once
// A loopback stand-in for the label printer's raw print port: it records the
// bytes of every connection and can misbehave on purpose (refuse, never
// accept, stop reading, reset early) so the printer link's limits can be tested.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lindra::standin {

enum class Mode {
  Accept,       // read every connection until the peer closes
  RefuseAfter,  // accept `count` connections, then stop listening
  NeverAccept,  // keep the backlog full so connects time out
  StopReading,  // accept, never read, small receive buffer
  CloseEarly,   // read `count` bytes, then reset the connection (small receive buffer)
  SlowReader,   // read at most `count` bytes a second (small receive buffer)
  KeepOpen,     // read every byte but never close its side (until stopped)
};

struct Recorded {
  std::size_t index = 0;  // from 1, in the order connections were accepted
  std::vector<std::uint8_t> bytes;
};

struct Options {
  std::string host = "127.0.0.1";  // must be a loopback address
  std::uint16_t port = 0;          // 0: any free port
  Mode mode = Mode::Accept;
  std::size_t count = 0;            // N of refuse-after=N, K of close-early=K, B of slow-reader=B
  std::filesystem::path recordDir;  // when set, conn-<k>.bin is written there
  // false: closed() gives each connection's index but drops its bytes, so a
  // long run (a benchmark, the program) does not grow without bound.
  bool keepBytes = true;
  // Called on the stand-in's thread after a connection ended and was
  // recorded, before the stand-in closes its side.
  std::function<void(const Recorded&)> onClosed;
};

// Reads "accept", "refuse-after=N", "never-accept", "stop-reading",
// "close-early=K", "slow-reader=B" or "keep-open" into options; a one-line
// error otherwise.
std::optional<std::string> parseMode(std::string_view text, Options& options);

class PrinterStandin {
 public:
  // Starts listening at once; throws std::runtime_error when it cannot.
  explicit PrinterStandin(Options options);
  ~PrinterStandin();
  PrinterStandin(const PrinterStandin&) = delete;
  PrinterStandin& operator=(const PrinterStandin&) = delete;

  std::uint16_t port() const { return port_; }

  // Waits until at least `count` connections have ended; false on timeout.
  bool waitForClosed(std::size_t count, std::chrono::milliseconds timeout);
  // The connections that have ended, in the order they ended.
  std::vector<Recorded> closed() const;
  // Connections accepted so far (ended or not).
  std::size_t accepted() const;

  // Ends every connection (recording it) and stops listening.
  void stop();

 private:
  struct Connection;
  void run();
  void readFrom(Connection& connection, std::vector<std::uint8_t>& buffer);
  void fillBacklog();
  void stopListening();
  void acceptPending();
  void finish(Connection& connection, bool reset);

  Options options_;
  int listener_ = -1;
  int portHolder_ = -1;  // keeps the port once a refusing stand-in stops listening
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> backlogFillers_;
  std::vector<Connection> connections_;
  std::size_t acceptedCount_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Recorded> closed_;
  std::thread thread_;
};

}  // namespace lindra::standin
