// The texts of the war council and the battle screen, by key from "wardlg.gda". Some are
// patterns with %d and %s places; the texts are data, so the arguments are put into the places
// as plain text and nothing else in a text is read as a format.
#pragma once

#include <initializer_list>
#include <string>

namespace velmora::battle {

inline constexpr char kWarTextFile[] = "wardlg.gda";

// The text of the key (GBK), "???" when the file or the key is missing.
std::string WarText(const char* key);
// The text of the key with its %d and %s places filled by the arguments in order; places beyond
// the arguments stay empty, "%%" is one "%", any other "%" stays as it is.
std::string FillPlaces(const std::string& pattern, std::initializer_list<std::string> args);
std::string WarTextF(const char* key, std::initializer_list<std::string> args);
// Forgets the loaded file (a new data tree, tests).
void ForgetWarTexts();

}  // namespace velmora::battle
