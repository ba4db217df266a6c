// Little-endian fields and chunks of RIFF files (WAV and AVI): reading them from bytes and
// appending them to a file being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::media::riff {

inline uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t U64(const uint8_t* p) {
    return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// A four-character chunk id.
inline void PutId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

inline void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Starts a chunk (or, with a list type, a LIST); returns where its size goes.
inline size_t Begin(std::vector<uint8_t>& out, const char* id, const char* listType = nullptr) {
    PutId(out, id);
    size_t at = out.size();
    Put32(out, 0);
    if (listType) PutId(out, listType);
    return at;
}
inline void End(std::vector<uint8_t>& out, size_t sizeAt) {
    if (out.size() & 1) out.push_back(0);
    Patch32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
}
// A data chunk; its size is that of the data, the padding byte not counted.
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const uint8_t* data, size_t n) {
    PutId(out, id);
    Put32(out, static_cast<uint32_t>(n));
    out.insert(out.end(), data, data + n);
    if (n & 1) out.push_back(0);
}

}  // namespace velmora::media::riff
