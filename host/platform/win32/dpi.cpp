/*
 * Works out a window's DPI and outer size, preferring the per-monitor functions of user32.dll and
 * falling back to older calls where a lookup gives null or the function fails. Each lookup runs
 * once, on first use, and its result is kept in a function-local static.
 */
#include "platform/win32/dpi.h"

namespace lindra::platform::win32 {
namespace {

void* user32Function(const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name));
}

}  // namespace

UINT windowDpi(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindow>(user32Function("GetDpiForWindow"));
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
  }
  // The screen's horizontal DPI stands in here, and 96 if even that can't be read, so callers
  // never get zero.
  HDC context = ::GetDC(window);
  const int dpi = context != nullptr ? ::GetDeviceCaps(context, LOGPIXELSX) : 0;
  if (context != nullptr) ::ReleaseDC(window, context);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

SIZE frameForClientArea(int width, int height, DWORD style, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(user32Function("AdjustWindowRectExForDpi"));
  const int scale = static_cast<int>(dpi);
  // Scales the client area first: 800 wide at 144 DPI becomes 800 * 144 / 96 = 1200.
  RECT frame{0, 0, ::MulDiv(width, scale, USER_DEFAULT_SCREEN_DPI),
             ::MulDiv(height, scale, USER_DEFAULT_SCREEN_DPI)};
  if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, 0, dpi)) {
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  }
  // Adjusting moves left and top below zero, so the size is the difference of the edges, not right
  // and bottom alone.
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace lindra::platform::win32
