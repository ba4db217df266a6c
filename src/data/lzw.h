// The LZW variant of packed fields (method 1, parameter 8): codes of 9 to 12 bits read least
// significant bit first, 256 clears the dictionary, 257 ends the data, 258 to 4,095 are defined
// while unpacking. The width grows right after codes 511, 1,023 and 2,047 are defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

enum class LzwResult {
    kOk,
    kTruncated,    // the bits ran out before the end code
    kInvalidCode,  // a code that is neither defined nor the next free one, or a full dictionary
    kOutputFull,   // the data unpacks to more than the output holds
};

// Unpacks into output, never writing past its end. On success *produced (if given) is the number
// of bytes written; the rest of output is left as it was.
LzwResult LzwUnpack(std::span<const uint8_t> packed, std::span<uint8_t> output,
                    size_t* produced = nullptr);

// Packs bytes so that LzwUnpack gives them back: a clear code first, a clear code again whenever
// the dictionary is full, the end code last.
std::vector<uint8_t> LzwPack(std::span<const uint8_t> input);

const char* LzwResultText(LzwResult result);

}  // namespace velmora
