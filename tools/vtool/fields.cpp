// `vtool fields OUT ITEM...`: writes a file of tagged fields from the command line, for tests, fuzz
// corpora and quick experiments. Items: i:KEY=NUMBER, d:KEY=TEXT, d:KEY=@FILE, lzw:KEY=TEXT,
// lzw:KEY=@FILE, jpeg:KEY=@FILE (an existing JPEG stream stored as packed method 2).
#include <cstdlib>

#include "data/tagged.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// Each item after OUT becomes one field, appended to a single buffer in command-line order. OUT is
// written only after every item has succeeded, so a bad item leaves no partial file.
int RunFields(const Args& args) {
    if (args.size() < 2) return Fail("usage: vtool fields OUT ITEM...");
    ByteWriter out;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& item = args[i];
        size_t colon = item.find(':');
        // The '=' is searched for from the colon onwards, so only the first colon splits kind from
        // key and later '=' signs stay in the value: "d:a=b=c" gives kind "d", key "a", value
        // "b=c". When eq == colon + 1 the key is empty, which is rejected.
        size_t eq = item.find('=', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || eq == std::string::npos || eq == colon + 1) {
            return Fail("item \"" + item + "\" is not KIND:KEY=VALUE");
        }
        std::string kind = item.substr(0, colon);
        std::string key = item.substr(colon + 1, eq - colon - 1);
        std::string value = item.substr(eq + 1);
        std::vector<uint8_t> bytes(value.begin(), value.end());
        // A leading '@' replaces the value's bytes with the file's contents for every kind. The
        // "i" kind still parses the text of the value, not the file.
        if (!value.empty() && value[0] == '@' && !ReadFile(value.substr(1), &bytes)) {
            return Fail("cannot read " + value.substr(1));
        }
        bool ok;
        if (kind == "i") {
            char* end = nullptr;
            // Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal. The check on *end
            // requires the whole text to be consumed, so "12x" is refused.
            long n = std::strtol(value.c_str(), &end, 0);
            if (value.empty() || *end) return Fail("\"" + value + "\" is not a number");
            ok = WriteTaggedInt(&out, key, static_cast<int32_t>(n));
        } else if (kind == "d") {
            ok = WriteTaggedData(&out, key, bytes.data(), bytes.size());
        } else if (kind == "lzw") {
            ok = WriteTaggedLzw(&out, key, bytes.data(), bytes.size());
        } else if (kind == "jpeg") {
            ok = WriteTaggedPacked(&out, key, kPackJpeg, 0, bytes.data(), bytes.size());
        } else {
            return Fail("unknown field kind \"" + kind + "\" (i, d, lzw or jpeg)");
        }
        if (!ok) return Fail("cannot write field " + key);
    }
    if (!WriteFile(args[0], out.Bytes())) return Fail("cannot write " + args[0]);
    return 0;
}

VTOOL_COMMAND(fields, "fields", "OUT ITEM...",
              "writes tagged fields: i:KEY=NUMBER d:KEY=TEXT|@FILE lzw:KEY=TEXT|@FILE "
              "jpeg:KEY=@FILE",
              RunFields);

}  // namespace

}  // namespace velmora::vtool
