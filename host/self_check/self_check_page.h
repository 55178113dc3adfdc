#pragma once
// The script the self-check runs in its own page: it drives the interface's
// bridge as the interface does and posts what it found as one JSON message.
#include <string>

namespace lindra::self_check {

// `closedPort` refuses connections; `printerPort` is the in-process listener;
// `run` names this run, stored in local storage for the next run to find.
std::string pageScript(int closedPort, int printerPort, int run);

}  // namespace lindra::self_check
