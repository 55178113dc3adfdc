#pragma once
// The script the self-check runs in its own page: it drives the interface's
// bridge as the interface does and posts what it found as one JSON message,
// leaving the keyboard focus in Top Text's text.
#include <string>

namespace lindra::self_check {

// `closedPort` refuses connections; `printerPort` is the in-process listener;
// `run` names this run, stored in local storage for the next run to find.
std::string pageScript(int closedPort, int printerPort, int run);

// What the self-check types into Top Text's text (selected by the page script)
// just before it closes the window: a burst of plain letters, kept whole in
// the settings file as it is typed.
std::string keysTypedAtClose(int run);

}  // namespace lindra::self_check
