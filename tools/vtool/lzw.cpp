// `vtool lzw pack|unpack IN OUT`: the LZW of packed fields on plain files.
#include <cstdlib>

#include "data/lzw.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

int RunLzw(const Args& args) {
    if (args.size() < 3 || (args[0] != "pack" && args[0] != "unpack")) {
        return Fail("usage: vtool lzw pack|unpack IN OUT [--max BYTES]");
    }
    // Unpacked output is capped at 256 MiB by default (256 << 20 = 268,435,456 bytes); pack
    // ignores the cap.
    size_t max = size_t{256} << 20;
    // --max is accepted only as the fourth and fifth words, so exactly five arguments; any other
    // count besides three is a usage error.
    if (args.size() == 5 && args[3] == "--max") {
        max = std::strtoull(args[4].c_str(), nullptr, 10);
    } else if (args.size() != 3) {
        return Fail("usage: vtool lzw pack|unpack IN OUT [--max BYTES]");
    }
    std::vector<uint8_t> input;
    if (!ReadFile(args[1], &input)) return Fail("cannot read " + args[1]);
    std::vector<uint8_t> output;
    if (args[0] == "pack") {
        output = LzwPack(input);
    } else {
        // The buffer is sized to the cap before unpacking; LzwUnpack reports through produced how
        // much it filled, and the resize below trims the rest.
        output.resize(max);
        size_t produced = 0;
        LzwResult r = LzwUnpack(input, output, &produced);
        if (r != LzwResult::kOk) return Fail(args[1] + ": " + LzwResultText(r));
        output.resize(produced);
    }
    if (!WriteFile(args[2], output)) return Fail("cannot write " + args[2]);
    return 0;
}

VTOOL_COMMAND(lzw, "lzw", "pack|unpack IN OUT [--max BYTES]",
              "packs a file with the LZW of packed fields, or unpacks one (at most BYTES out)",
              RunLzw);

}  // namespace

}  // namespace velmora::vtool
