// Small helpers shared by the rule files of the simulation.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "data/language.h"
#include "data/language_texts.h"
#include "world/records.h"
#include "world/world.h"

namespace velmora::rules {

template <size_t N>
inline std::string Field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}
// The names as the reports show them: the records' own in Chinese, their English form in English.
inline std::string Name(const General& g) {
    return DisplayName(Field(g.name));
}
inline std::string Name(const Town& t) {
    return DisplayName(Field(t.name));
}
inline std::string Name(const King& k) {
    return DisplayName(Field(k.name));
}
inline std::string Name(const Treasure& t) {
    return DisplayName(Field(t.name));
}
// An interface text as the Chinese reports join it to names and numbers, in the Chinese order,
// which needs no spaces. (The English reports are whole sentences: Sentence.) The info windows
// still join pieces in English too: each piece is set off by spaces so the words do not run
// together, and the windows tidy the doubled spaces (TidySpaces).
inline std::string Text(const char* key) {
    std::string text = InterfaceText(key);
    if (English() && !text.empty()) text = " " + text + " ";
    return text;
}
// "<heir> succeeds as ruler".
inline std::string SuccessionText(const General& heir) {
    return English() ? Sentence("REPORT_SUCCESSION", Name(heir))
                     : Name(heir) + Text("IDS_STR_INHERIT") + Text("IDS_STR_KING");
}
inline int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}
inline int AddCapped(int v, int add, int cap) {
    return std::min(v + add, cap);
}
// The label key of a work code.
inline const char* WorkLabel(int work) {
    static const char* const kLabels[kWorkCodeCount] = {
        "IDS_STR_REST",      "IDS_STR_DEVELOPER", "IDS_STR_MAKECROPS", "IDS_STR_WAIT",
        "IDS_STR_FINDMAN",   "IDS_STR_FINDOBJ",   "IDS_STR_WATER",     "IDS_STR_TOWNDEFENCE",
        "IDS_STR_BUY",       "IDS_STR_SELL",      "IDS_STR_TRAINING",  "IDS_STR_CONSCRIPT",
        "IDS_STR_ADMISSION", "IDS_STR_EAT"};
    return work >= 0 && work < kWorkCodeCount ? kLabels[work] : "IDS_STR_REST";
}
// Removes entry i of a list of n ids and closes it up; returns the new count.
inline int RemoveAt(int32_t* list, int n, int i) {
    if (i < 0 || i >= n) return n;
    for (int j = i; j + 1 < n; ++j) list[j] = list[j + 1];
    list[n - 1] = 0;
    return n - 1;
}

}  // namespace velmora::rules
