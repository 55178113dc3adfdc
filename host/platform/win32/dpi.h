#pragma once
// The window's DPI and the frame around a client area at that DPI, with the
// per-monitor functions looked up at run time: a hard import of them would
// keep the program from loading on Windows releases without them.
#include <windows.h>

namespace lindra::platform::win32 {

UINT windowDpi(HWND window);

// The outer size of a window of `style` whose client area is width × height
// device-independent pixels at `dpi`.
SIZE frameForClientArea(int width, int height, DWORD style, UINT dpi);

}  // namespace lindra::platform::win32
