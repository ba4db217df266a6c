// Numbers, dates and plurals as the English texts write them.
//
// Dates keep the game's own calendar: years of the era (the Common Era, 184 to 280 and on) and
// its twelve months of thirty days, which are not the months of our calendar, so they are
// numbered, not named: "Year 190, Month 1, Day 3". Counts take digits with thousands separated
// by commas ("12,000") and the singular only for exactly one ("1 soldier", "0 soldiers").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// "12,000", "-3,400", "7".
std::string FormatNumber(int64_t n);
// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "112th".
std::string Ordinal(int64_t n);
// The plural of an English noun by the usual rules: "soldier" -> "soldiers", "box" ->
// "boxes", "arch" -> "arches", "ally" -> "allies" (but "day" -> "days"). Irregular ones
// ("man" -> "men") are given to CountOf in full.
std::string Plural(std::string_view noun);
// The number and the noun: "1 soldier", "2 soldiers", "1,200 soldiers"; with the plural given,
// "3 men".
std::string CountOf(int64_t n, std::string_view singular);
std::string CountOf(int64_t n, std::string_view singular, std::string_view plural);
// "Year 190, Month 1, Day 3"; "Year 190, Month 1"; "Year 190".
std::string FormatDate(int year, int month, int day);

// A name shortened for a narrow box: the given name becomes its initial ("Dong Zhuo" gives
// "Dong Z.", "Zhuge Liang" gives "Zhuge L."); a name of one word stays as it is.
std::string ShortName(std::string_view name);

// An English report joined from pieces, tidied: runs of spaces become one, and no space is left
// at the start or end of a line (lines end at "@r", "\r" and "\n") or before , . ! ? ; or the
// closing ")". Other text and mark-up are kept as they are.
std::string TidySpaces(std::string_view text);
std::string FormatMonth(int year, int month);
std::string FormatYear(int year);

}  // namespace velmora
