#pragma once
// Text in the encoding older Windows editors write (Windows-1252), turned into
// UTF-8 so that a settings file saved by one loses none of its values.
#include <string>
#include <string_view>

namespace lindra {

// Every byte is one character: 0x80..0x9F by the Windows-1252 table (the five
// bytes it leaves undefined as the control characters of the same number, as
// web browsers read them), every other byte as the code point of its value.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace lindra
