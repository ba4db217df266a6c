/*
 * Cuts GBK text without splitting a two-byte character and reads values from "key=value" lines.
 * GbkCutLength does the boundary work by stepping over whole characters, and GbkCut and
 * CopyGbkField both rely on it.
 */
#include "data/text.h"

#include <cstring>

namespace velmora {

size_t GbkCutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t i = 0;
    while (i < maxBytes) {
        // A lead byte of 0x80 or above always counts as two bytes, so a cut lands only where a
        // character ends. For "a" followed by one two-byte character, with maxBytes 2, i reaches 1
        // and then stops, because 1 + 2 > 2.
        size_t step = static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

std::string GbkCut(std::string_view text, size_t maxBytes) {
    return std::string(text.substr(0, GbkCutLength(text, maxBytes)));
}

void CopyGbkField(char* field, size_t fieldSize, const char* text) {
    if (fieldSize == 0) return;
    if (!text) text = "";
    std::string_view view(text);
    // One byte is kept back for the terminator, so a field of 8 bytes holds at most 7 bytes of
    // text.
    size_t n = GbkCutLength(view, fieldSize - 1);
    std::memcpy(field, text, n);
    field[n] = 0;
}

bool ParseKeyValue(std::string_view line, std::string_view key, std::string* value) {
    size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    size_t eq = line.find('=', at + key.size());
    if (eq == std::string_view::npos) return false;
    std::string_view v = line.substr(eq + 1);
    // The searches start at 1, so a "|" or "," in the first place is kept. For " Li|x,y" the value
    // becomes " Li" and then "Li".
    size_t bar = v.find('|', 1);
    if (!v.empty() && bar != std::string_view::npos) v = v.substr(0, bar);
    size_t comma = v.find(',', 1);
    if (!v.empty() && comma != std::string_view::npos) v = v.substr(0, comma);
    size_t first = v.find_first_not_of(' ');
    v = first == std::string_view::npos ? std::string_view() : v.substr(first);
    value->assign(v);
    return true;
}

}  // namespace velmora
