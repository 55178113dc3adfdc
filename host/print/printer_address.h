#pragma once
// The printer's host as the user typed it, without the spaces a copy and paste
// often brings along at either end: " 192.168.1.20 " reaches 192.168.1.20.
#include <string_view>

namespace lindra::print {

constexpr std::string_view printerHost(std::string_view typed) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = typed.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return typed.substr(typed.size());
  return typed.substr(first, typed.find_last_not_of(kSpace) - first + 1);
}

static_assert(printerHost(" 10.0.0.1\t") == "10.0.0.1");
static_assert(printerHost("a b") == "a b");
static_assert(printerHost("   ").empty());

}  // namespace lindra::print
