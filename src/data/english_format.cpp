/*
 * Builds English display strings: numbers with comma groups, ordinals, plurals and counts, the
 * game's numbered dates, short names and tidied reports. The date functions build on one another:
 * FormatDate calls FormatMonth, which calls FormatYear. The two-argument CountOf takes its plural
 * from Plural.
 */
#include "data/english_format.h"

namespace velmora {

std::string FormatNumber(int64_t n) {
    // The magnitude as unsigned, so that the smallest int64 has one too.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right. For
        // 1234567 (seven digits) that is before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string Ordinal(int64_t n) {
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t tens = magnitude % 100, units = magnitude % 10;
    // The teens are tested first, so 11, 12, 13, 111 and 112 take "th" although their last digit
    // is 1, 2 or 3. The sign comes from std::to_string, so -2 gives "-2nd".
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : units == 1               ? "st"
                         : units == 2               ? "nd"
                         : units == 3               ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

std::string Plural(std::string_view noun) {
    std::string out(noun);
    if (noun.empty()) return out;
    const auto endsWith = [&](std::string_view end) { return noun.ends_with(end); };
    const auto vowel = [](char c) {
        return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
    };
    if (endsWith("s") || endsWith("x") || endsWith("z") || endsWith("ch") || endsWith("sh")) {
        return out + "es";
    }
    // Only a consonant before the final y turns it into "ies": "ally" gives "allies" but "day"
    // gives "days". A lone "y" gives "ys".
    if (noun.size() >= 2 && noun.back() == 'y' && !vowel(noun[noun.size() - 2])) {
        out.pop_back();
        return out + "ies";
    }
    return out + "s";
}

std::string CountOf(int64_t n, std::string_view singular) {
    return CountOf(n, singular, Plural(singular));
}

std::string CountOf(int64_t n, std::string_view singular, std::string_view plural) {
    // Only exactly 1 takes the singular; 0 and -1 take the plural.
    return FormatNumber(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string FormatYear(int year) {
    return "Year " + std::to_string(year);
}

std::string FormatMonth(int year, int month) {
    return FormatYear(year) + ", Month " + std::to_string(month);
}

std::string FormatDate(int year, int month, int day) {
    return FormatMonth(year, month) + ", Day " + std::to_string(day);
}

std::string ShortName(std::string_view name) {
    const size_t space = name.find(' ');
    // Only the first space counts, so "Ab Cd Ef" gives "Ab C.". A name that ends in its first
    // space is kept whole.
    if (space == std::string_view::npos || space + 1 >= name.size()) return std::string(name);
    return std::string(name.substr(0, space + 2)) + ".";
}

std::string TidySpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Spaces are held back rather than copied, and one is written only when the next kept
    // character allows it. A run of any length becomes at most one space, and spaces at the very
    // end are dropped; tabs are kept like other characters.
    bool pendingSpace = false;
    const auto lineBreakAt = [&](size_t i) {
        return text[i] == '\r' || text[i] == '\n' || text.substr(i, 2) == "@r";
    };
    const auto lineStart = [&] {
        return out.empty() || out.back() == '\r' || out.back() == '\n' || out.ends_with("@r");
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            pendingSpace = true;
            continue;
        }
        const bool closing = c == ',' || c == '.' || c == '!' || c == '?' || c == ';' || c == ')';
        // The held space is dropped at a line start, before closing punctuation and before a line
        // break, so "Won  , then @r  left" becomes "Won, then@rleft".
        if (pendingSpace && !lineStart() && !closing && !lineBreakAt(i)) out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

}  // namespace velmora
