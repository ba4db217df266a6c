// Texts are GBK inside the game. These conversions are the one bridge to UTF-8: C++ sources hold
// UTF-8 literals, which reach the game through Gbk(); the window system and the terminal get UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// The GBK bytes of a UTF-8 literal, converted at first use and kept for the life of the program.
// The pointer stays valid; the same literal always gives the same pointer.
const char* Gbk(const char* utf8Literal);

}  // namespace velmora
