#include "data/lzw.h"

#include <array>

namespace velmora {

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kCodes = 4096;
constexpr int kMaxWidth = 12;

// Reads codes least significant bit first from a byte stream.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // False when fewer than width bits are left.
    bool Next(int width, int* code) {
        while (count_ < width) {
            if (pos_ >= bytes_.size()) return false;
            buffer_ |= uint32_t{bytes_[pos_++]} << count_;
            count_ += 8;
        }
        *code = static_cast<int>(buffer_ & ((1u << width) - 1));
        buffer_ >>= width;
        count_ -= width;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    uint32_t buffer_ = 0;
    int count_ = 0;
};

class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
    void Put(int code, int width) {
        buffer_ |= static_cast<uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            out_->push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        if (count_ > 0) out_->push_back(static_cast<uint8_t>(buffer_));
        buffer_ = 0;
        count_ = 0;
    }

  private:
    std::vector<uint8_t>* out_;
    uint32_t buffer_ = 0;
    int count_ = 0;
};

// The unpacker's view of the code width, shared by the packer so both agree on every code.
struct WidthState {
    int width = 9;
    int next = kFirstFree;
    int limit = 512;
    bool hasPrevious = false;

    void Clear() {
        width = 9;
        next = kFirstFree;
        limit = 512;
        hasPrevious = false;
    }
    // An entry was defined at `next`.
    void Added() {
        ++next;
        if (next == limit && width < kMaxWidth) {
            ++width;
            limit *= 2;
        }
    }
};

}  // namespace

LzwResult LzwUnpack(std::span<const uint8_t> packed, std::span<uint8_t> output, size_t* produced) {
    // Each code: its prefix code, its last byte, the first byte of its string and its length.
    std::array<uint16_t, kCodes> prefix{};
    std::array<uint8_t, kCodes> last{};
    std::array<uint8_t, kCodes> first{};
    std::array<uint32_t, kCodes> length{};
    for (int i = 0; i < 256; ++i) {
        last[i] = first[i] = static_cast<uint8_t>(i);
        length[i] = 1;
    }

    BitReader bits(packed);
    WidthState state;
    int previous = 0;
    size_t out = 0;
    if (produced) *produced = 0;

    for (;;) {
        int code;
        if (!bits.Next(state.width, &code)) return LzwResult::kTruncated;
        if (code == kClear) {
            state.Clear();
            continue;
        }
        if (code == kEnd) break;

        if (code >= state.next || (code >= kFirstFree && !state.hasPrevious)) {
            // Only the next free code may be used before it is defined, and only with a previous
            // code to define it from.
            if (code != state.next || !state.hasPrevious) return LzwResult::kInvalidCode;
        }
        if (state.hasPrevious) {
            if (state.next >= kCodes) return LzwResult::kInvalidCode;
            int n = state.next;
            prefix[n] = static_cast<uint16_t>(previous);
            first[n] = first[previous];
            // For a code not yet defined its string starts like the previous one.
            last[n] = code == n ? first[previous] : first[code];
            length[n] = length[previous] + 1;
            state.Added();
        }

        uint32_t len = length[code];
        if (len > output.size() - out) return LzwResult::kOutputFull;
        size_t end = out + len;
        int c = code;
        for (size_t i = end; i > out + 1; --i) {
            output[i - 1] = last[c];
            c = prefix[c];
        }
        output[out] = last[c];
        out = end;
        if (produced) *produced = out;
        previous = code;
        state.hasPrevious = true;
    }
    if (produced) *produced = out;
    return LzwResult::kOk;
}

std::vector<uint8_t> LzwPack(std::span<const uint8_t> input) {
    std::vector<uint8_t> result;
    result.reserve(input.size() / 2 + 16);
    BitWriter bits(&result);
    WidthState state;  // what the unpacker will think

    // Dictionary of the packer: (prefix code, byte) -> code, an open-addressing hash table.
    constexpr int kSlots = 1 << 13;
    std::array<int32_t, kSlots> keys;
    std::array<uint16_t, kSlots> values;
    int nextCode = kFirstFree;
    auto reset = [&] {
        keys.fill(-1);
        nextCode = kFirstFree;
    };
    auto slotOf = [&](int32_t key) {
        uint32_t h = (static_cast<uint32_t>(key) * 2654435761u) >> (32 - 13);
        while (keys[h] != -1 && keys[h] != key) h = (h + 1) & (kSlots - 1);
        return h;
    };
    // Emits one data code with the width the unpacker will read it with.
    auto emit = [&](int code) {
        bits.Put(code, state.width);
        if (state.hasPrevious) state.Added();
        state.hasPrevious = true;
    };

    reset();
    bits.Put(kClear, state.width);
    state.Clear();
    if (!input.empty()) {
        int current = input[0];
        for (size_t i = 1; i < input.size(); ++i) {
            uint8_t byte = input[i];
            int32_t key = current << 8 | byte;
            uint32_t slot = slotOf(key);
            if (keys[slot] == key) {
                current = values[slot];
                continue;
            }
            emit(current);
            if (nextCode < kCodes) {
                keys[slot] = key;
                values[slot] = static_cast<uint16_t>(nextCode++);
            } else {
                // The dictionary is full: start again, as the unpacker will on the clear code.
                bits.Put(kClear, state.width);
                state.Clear();
                reset();
            }
            current = byte;
        }
        emit(current);
    }
    bits.Put(kEnd, state.width);
    bits.Finish();
    return result;
}

const char* LzwResultText(LzwResult result) {
    switch (result) {
        case LzwResult::kOk:
            return "ok";
        case LzwResult::kTruncated:
            return "packed data ends before the end code";
        case LzwResult::kInvalidCode:
            return "invalid code in packed data";
        case LzwResult::kOutputFull:
            return "packed data unpacks to more than expected";
    }
    return "?";
}

}  // namespace velmora
