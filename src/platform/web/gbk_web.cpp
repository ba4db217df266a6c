// The conversions between GBK and UTF-8 in the browser build: Emscripten's iconv knows no GBK, the
// browser's TextDecoder does. GBK to UTF-8 is the decoder itself; UTF-8 to GBK looks each
// character up in a table made once by decoding every two-byte GBK code. A character GBK lacks
// becomes '?', as with iconv on the desktop.
#include <emscripten.h>

#include <cstdlib>

#include "platform/gbk.h"

// The text converted, in memory from malloc (the caller frees it), its length in *size.
EM_JS(char*, velmora_gbk_to_utf8, (const char* text, int length, int* size), {
    var decoder = Module['gbkDecoder'] || (Module['gbkDecoder'] = new TextDecoder('gbk'));
    var utf8 = decoder.decode(HEAPU8.slice(text, text + length));
    var bytes = lengthBytesUTF8(utf8);
    var out = _malloc(bytes + 1);
    stringToUTF8(utf8, out, bytes + 1);
    HEAP32[size >> 2] = bytes;
    return out;
});

EM_JS(char*, velmora_utf8_to_gbk, (const char* text, int length, int* size), {
    var table = Module['gbkTable'];
    if (!table) {
        table = Module['gbkTable'] = new Map();
        var decoder = new TextDecoder('gbk');
        for (var lead = 0x81; lead <= 0xFE; ++lead) {
            for (var trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                var c = decoder.decode(new Uint8Array([ lead, trail ]));
                if (c.length == 1 && c != '\uFFFD' && !table.has(c))
                    table.set(c, lead << 8 | trail);
            }
        }
    }
    var utf8 = UTF8ToString(text, length);
    var out = _malloc(utf8.length * 2 + 1);
    var at = out;
    for (var i = 0; i < utf8.length; ++i) {
        var code = utf8.charCodeAt(i);
        if (code < 0x80) {
            HEAPU8[at++] = code;
            continue;
        }
        var pair = code >= 0xD800 && code < 0xDC00 ? null : table.get(utf8[i]);
        if (code >= 0xD800 && code < 0xDC00) ++i;
        if (!pair) {
            HEAPU8[at++] = 63;
        } else {
            HEAPU8[at++] = pair >> 8;
            HEAPU8[at++] = pair & 255;
        }
    }
    HEAP32[size >> 2] = at - out;
    return out;
});

namespace velmora {

namespace {

using Converter = char* (*)(const char*, int, int*);

std::string Convert(Converter convert, std::string_view text) {
    if (text.empty()) return {};
    int size = 0;
    char* out = convert(text.data(), static_cast<int>(text.size()), &size);
    if (!out) return {};
    std::string result(out, static_cast<size_t>(size));
    std::free(out);
    return result;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert(velmora_utf8_to_gbk, utf8);
}
std::string GbkToUtf8(std::string_view gbk) {
    return Convert(velmora_gbk_to_utf8, gbk);
}

}  // namespace velmora
