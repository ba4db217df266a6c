// Fuzzes the settings file reader: whatever it reads must be written back so that reading the
// written text gives the same settings again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmora::platform::SettingsStore;
    SettingsStore first;
    first.ParseText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = first.ToText();
    SettingsStore second;
    second.ParseText(written);
    if (second.ToText() != written) std::abort();
    return 0;
}
