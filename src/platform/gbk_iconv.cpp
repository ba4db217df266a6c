// The conversions between GBK and UTF-8 through the C library's iconv (the browser build has its
// own, platform/web/gbk_web.cpp: Emscripten's iconv knows no GBK).
#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace velmora {

namespace {
// Converts with iconv; characters that cannot be converted become '?', so a text never comes back
// truncated at the first odd byte.
std::string Convert(const char* to, const char* from, std::string_view text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or incomplete sequence: skip one byte.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}
}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert("GBK", "UTF-8", utf8);
}
std::string GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", "GBK", gbk);
}

}  // namespace velmora
