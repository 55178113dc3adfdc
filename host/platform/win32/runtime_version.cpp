#include "platform/win32/runtime_version.h"

#include <array>
#include <cstdint>

namespace lindra::platform::win32 {
namespace {

std::array<std::uint64_t, 4> numbersOf(std::wstring_view version) {
  std::array<std::uint64_t, 4> numbers{};
  std::size_t index = 0;
  for (const wchar_t c : version) {
    if (c == L'.') {
      // Stops at a fourth dot, before index could run past the array.
      if (++index == numbers.size()) break;
    } else if (c >= L'0' && c <= L'9') {
      numbers[index] = numbers[index] * 10 + static_cast<std::uint64_t>(c - L'0');
      // Capping after every digit also keeps the next multiplication by ten within 64 bits,
      // however long the run of digits.
      if (numbers[index] > 0xFFFFFFFFu) numbers[index] = 0xFFFFFFFFu;  // no runtime numbers this high
    } else {
      break;  // the channel name
    }
  }
  return numbers;
}

}  // namespace

int compareRuntimeVersions(std::wstring_view a, std::wstring_view b) {
  const auto left = numbersOf(a);
  const auto right = numbersOf(b);
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace lindra::platform::win32
