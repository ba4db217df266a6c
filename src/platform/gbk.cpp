/*
 * Converts each UTF-8 literal to GBK once and returns the cached copy's bytes, keyed by the
 * literal's address rather than its text.
 */
#include "platform/gbk.h"

#include <map>
#include <memory>

namespace velmora {

const char* Gbk(const char* utf8Literal) {
    static std::map<const char*, std::unique_ptr<std::string>> cache;
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) {
        it =
            cache.emplace(utf8Literal, std::make_unique<std::string>(Utf8ToGbk(utf8Literal))).first;
    }
    return it->second->c_str();
}

}  // namespace velmora
