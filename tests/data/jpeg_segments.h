// Test helpers that look into JPEG streams: the segments before the first scan, and a stream with
// its Huffman tables taken out (as motion-JPEG frames of cameras are stored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::test {

struct JpegSegment {
    size_t at, size;  // the size counts the marker
    uint8_t marker;
};

inline std::vector<JpegSegment> JpegSegmentsBeforeScan(const std::vector<uint8_t>& jpeg) {
    std::vector<JpegSegment> out;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const size_t size = 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        out.push_back({at, size, jpeg[at + 1]});
        at += size;
    }
    return out;
}

inline std::vector<uint8_t> WithoutHuffmanTables(std::vector<uint8_t> jpeg) {
    const std::vector<JpegSegment> segments = JpegSegmentsBeforeScan(jpeg);
    for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
        if (s->marker == 0xC4) {
            jpeg.erase(jpeg.begin() + static_cast<std::ptrdiff_t>(s->at),
                       jpeg.begin() + static_cast<std::ptrdiff_t>(s->at + s->size));
        }
    }
    return jpeg;
}

}  // namespace velmora::test
