// Small text helpers for GBK texts and the game's "key=value" lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The longest prefix of text of at most maxBytes bytes that does not split a two-byte GBK
// character (a byte of 0x80 or above starts one).
size_t GbkCutLength(std::string_view text, size_t maxBytes);
// The text cut to at most maxBytes bytes on a character boundary.
std::string GbkCut(std::string_view text, size_t maxBytes);
// Copies text into a fixed field of fieldSize bytes: cut on a character boundary to at most
// fieldSize - 1 bytes and always terminated. A null text gives an empty field.
void CopyGbkField(char* field, size_t fieldSize, const char* text);

// Finds the first occurrence of key in line and the first "=" after it; value = the text after
// that "=", cut before the first "|" and then before the first "," (a "|" or "," at the very start
// does not cut), with leading spaces removed. False when the key or the "=" is missing.
bool ParseKeyValue(std::string_view line, std::string_view key, std::string* value);

}  // namespace velmora
