/*
 * Stores registry values in the shared settings store, under a section name built at each call
 * from the application name kept in the data tree; integers are handled through the string
 * functions.
 */
#include "data/registry.h"

#include <cstdlib>

#include "data/data_tree.h"
#include "platform/settings_store.h"

namespace velmora {

namespace {
std::string& AppName() {
    return TheDataTree().appName;
}
}  // namespace

void SetRegistryAppName(const std::string& name) {
    AppName() = name;
}
const std::string& RegistryAppName() {
    return AppName();
}
void ResetRegistry() {
    AppName() = "UnKnow";
}

std::string RegistrySection(const std::string& section) {
    return section.empty() ? AppName() : AppName() + "\\" + section;
}

bool WriteRegString(const std::string& section, const std::string& value, const std::string& text) {
    platform::SettingsStore& store = platform::SettingsStore::Get();
    store.SetString(RegistrySection(section), value, text);
    // Without a file the value lives on in memory only (tests, tools).
    return store.Path().empty() || store.Save();
}

bool ReadRegString(const std::string& section, const std::string& value, std::string* text,
                   const std::string& defaultText) {
    std::string got;
    // A stored value of 80 characters or more counts as absent, so 79 is the longest that reads.
    if (!platform::SettingsStore::Get().GetString(RegistrySection(section), value, &got) ||
        got.size() + 1 > kRegistryValueBytes) {
        *text = defaultText;
        return false;
    }
    *text = got;
    return true;
}

bool WriteRegInt(const std::string& section, const std::string& value, int number) {
    return WriteRegString(section, value, std::to_string(number));
}

bool ReadRegInt(const std::string& section, const std::string& value, int* number,
                int defaultNumber) {
    std::string text;
    if (!ReadRegString(section, value, &text, "")) {
        *number = defaultNumber;
        return false;
    }
    *number = std::atoi(text.c_str());
    return true;
}

}  // namespace velmora
