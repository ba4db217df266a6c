// The registry rules over the settings store. Values live in the store's section named after the
// registry key below "SOFTWARE\Kestrin\": the application name for the application key itself
// ("Velmora", or "UnKnow" before it is set) and the application name, a backslash and the section
// otherwise (for example "Velmora\GameAgv"). Values are texts; integers are stored as decimal
// text. Every write is saved at once when the store has a file, as the registry would keep it.
#pragma once

#include <string>

namespace velmora {

// Values longer than this (with their terminating zero) cannot be read.
inline constexpr size_t kRegistryValueBytes = 80;

void SetRegistryAppName(const std::string& name);
const std::string& RegistryAppName();

bool WriteRegString(const std::string& section, const std::string& value, const std::string& text);
// Reads at most 80 bytes; on any failure (no value, value too long) text = default and false.
bool ReadRegString(const std::string& section, const std::string& value, std::string* text,
                   const std::string& defaultText);
bool WriteRegInt(const std::string& section, const std::string& value, int number);
// Reads the text and converts it with C atoi rules; on failure number = default and false.
bool ReadRegInt(const std::string& section, const std::string& value, int* number,
                int defaultNumber);

// The store section that holds a registry section.
std::string RegistrySection(const std::string& section);

// Back to "UnKnow"; for tests.
void ResetRegistry();

}  // namespace velmora
