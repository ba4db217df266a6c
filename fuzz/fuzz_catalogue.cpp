// Fuzzes the text catalogue reader and looks up keys in whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    TextCatalogue catalogue;
    std::string error;
    if (catalogue.Load(std::vector<uint8_t>(data, data + size), &error)) {
        for (size_t i = 0; i < catalogue.Size(); ++i) {
            const char* text = catalogue.Find(catalogue.Key(i));
            if (!text || std::string_view(text) != catalogue.Text(i)) __builtin_trap();
        }
        catalogue.Find("");
        catalogue.Find("MISSING");
    }
    return 0;
}
