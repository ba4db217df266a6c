// A test writer of AVI files the way common tools write them, apart from our own writer: 16-bit
// (5-5-5, or 5-6-5 through colour masks), 24-bit, 32-bit or motion-JPEG frames (with or without
// Huffman tables), rows bottom-up or top-down, '##db' or '##dc' chunks, the video as stream 0 or
// after a sound stream, chunks the reader must pass over (JUNK, vprp, strn, an INFO list, 'rec '
// lists), and an idx1 index, an OpenDML index (in one RIFF or over AVIX RIFFs too) or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../data/jpeg_segments.h"
#include "data/jpeg.h"
#include "media/riff_bytes.h"

namespace velmora::test {

enum class AviPixels { k555, k565, k24, k32, kJpeg, kJpegWithoutTables };
enum class AviIndex {
    kIdx1,
    kNone,
    kOpenDml,      // one RIFF, an 'indx' super index over 'ix##' chunks, no idx1
    kOpenDmlAvix,  // the second half of the chunks in an AVIX RIFF; idx1 for the first RIFF only
    kAvixNoIndex,  // AVIX RIFF and no index at all
};

struct AviRecipe {
    AviPixels pixels = AviPixels::k24;
    bool topDown = false;
    const char* kind = "dc";  // "db" or "dc"
    AviIndex index = AviIndex::kIdx1;
    bool extras = false;     // JUNK, vprp, strn, an INFO list, frames inside 'rec ' lists
    bool sound = false;      // a PCM stream before the video, which becomes stream 1
    bool indexSound = true;  // with an OpenDML index, the sound stream has one of its own
    int width = 5, height = 3, frames = 4;
    int emptyFrame = -1;  // this frame is written as a chunk of no bytes, as a dropped frame is
};

struct AviRgb {
    uint8_t r, g, b;
    bool operator==(const AviRgb&) const = default;
};

inline bool IsJpeg(const AviRecipe& recipe) {
    return recipe.pixels == AviPixels::kJpeg || recipe.pixels == AviPixels::kJpegWithoutTables;
}

// The colour of pixel (x, y), y counted from the top, of frame f: components that 5 bits hold
// exactly. JPEG frames are flat in blocks of 16 x 16, so that their loss stays small.
inline AviRgb AviTestColour(const AviRecipe& recipe, int x, int y, int f) {
    if (IsJpeg(recipe)) {
        x = x / 16 * 3;
        y = y / 16 * 3;
    }
    return {static_cast<uint8_t>((x * 56 + f * 40) & 0xF8),
            static_cast<uint8_t>((y * 72 + x * 8 + 16) & 0xF8),
            static_cast<uint8_t>((f * 88 + y * 24 + 32) & 0xF8)};
}

// The bytes of one sound chunk, told apart by its number.
inline std::vector<uint8_t> AviTestSound(int n) {
    std::vector<uint8_t> pcm(100);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(n * 31 + i * 3);
    return pcm;
}

inline std::vector<uint8_t> AviTestFrame(const AviRecipe& recipe, int f) {
    using media::riff::Put16;
    const int w = recipe.width, h = recipe.height;
    std::vector<uint8_t> out;
    if (IsJpeg(recipe)) {
        std::vector<uint16_t> pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const AviRgb c = AviTestColour(recipe, x, y, f);
                pixels.push_back(
                    static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
            }
        }
        EncodeJpeg555(pixels, w, h, 95, &out);
        return recipe.pixels == AviPixels::kJpeg ? out : WithoutHuffmanTables(out);
    }
    for (int row = 0; row < h; ++row) {
        const int y = recipe.topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const AviRgb c = AviTestColour(recipe, x, y, f);
            switch (recipe.pixels) {
                case AviPixels::k555:
                    Put16(out, (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
                    break;
                case AviPixels::k565:
                    Put16(out, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
                    break;
                default:
                    out.insert(out.end(), {c.b, c.g, c.r});
                    if (recipe.pixels == AviPixels::k32) out.push_back(0xFF);
            }
        }
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

class AviBuilder {
  public:
    explicit AviBuilder(const AviRecipe& recipe) : r_(recipe) {}

    std::vector<uint8_t> Build() {
        using namespace media::riff;
        const bool openDml = r_.index == AviIndex::kOpenDml || r_.index == AviIndex::kOpenDmlAvix;
        const bool avix = r_.index == AviIndex::kOpenDmlAvix || r_.index == AviIndex::kAvixNoIndex;
        size_t riff = Begin(out_, "RIFF", "AVI ");
        if (r_.extras) Junk(7);
        size_t hdrl = Begin(out_, "LIST", "hdrl");
        size_t avih = Begin(out_, "avih");
        for (uint32_t v :
             {66666u, 0u, 0u, 0x10u, static_cast<uint32_t>(r_.frames), 0u, r_.sound ? 2u : 1u, 0u,
              static_cast<uint32_t>(r_.width), static_cast<uint32_t>(r_.height), 0u, 0u, 0u, 0u}) {
            Put32(out_, v);
        }
        End(out_, avih);
        if (r_.sound) SoundStreamList(openDml && r_.indexSound);
        VideoStreamList(openDml);
        if (r_.extras) Junk(12);
        if (openDml) {
            size_t odml = Begin(out_, "LIST", "odml");
            size_t dmlh = Begin(out_, "dmlh");
            Put32(out_, static_cast<uint32_t>(r_.frames));
            for (int i = 0; i < 61; ++i) Put32(out_, 0);
            End(out_, dmlh);
            End(out_, odml);
        }
        End(out_, hdrl);
        if (r_.extras) {
            size_t info = Begin(out_, "LIST", "INFO");
            const std::string tool = "a widespread encoder";
            PutChunk(out_, "ISFT", reinterpret_cast<const uint8_t*>(tool.c_str()), tool.size() + 1);
            End(out_, info);
            Junk(300);
        }
        const int firstPart = avix ? r_.frames / 2 : r_.frames;
        Movi(0, firstPart, openDml);
        if (r_.index == AviIndex::kIdx1 || r_.index == AviIndex::kOpenDmlAvix) Idx1();
        End(out_, riff);
        if (avix) {
            riff = Begin(out_, "RIFF", "AVIX");
            Movi(firstPart, r_.frames, openDml);
            End(out_, riff);
        }
        return out_;
    }

  private:
    struct Entry {
        std::string id;
        size_t data;  // file position of the chunk's data
        uint32_t size;
    };

    std::string VideoId() const { return std::string(r_.sound ? "01" : "00") + r_.kind; }

    void Junk(size_t n) {
        const std::vector<uint8_t> zeros(n, 0);
        media::riff::PutChunk(out_, "JUNK", zeros.data(), n);
    }

    // A super index with room for two standard index chunks, filled in as they are written.
    void SuperIndex(const std::string& id, size_t* at) {
        using namespace media::riff;
        size_t indx = Begin(out_, "indx");
        Put16(out_, 4);
        out_.push_back(0);
        out_.push_back(0);  // an index of indexes
        *at = out_.size();
        Put32(out_, 0);  // entries in use
        PutId(out_, id.c_str());
        for (int i = 0; i < 3 + 2 * 4; ++i) Put32(out_, 0);
        End(out_, indx);
    }

    void SoundStreamList(bool indexed) {
        using namespace media::riff;
        size_t strl = Begin(out_, "LIST", "strl");
        size_t strh = Begin(out_, "strh");
        PutId(out_, "auds");
        for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 22050u, 0u, 50u * r_.frames, 0u, 0u, 2u, 0u, 0u}) {
            Put32(out_, v);
        }
        End(out_, strh);
        size_t strf = Begin(out_, "strf");
        for (uint16_t v : {1, 1}) Put16(out_, v);
        for (uint32_t v : {11025u, 22050u}) Put32(out_, v);
        for (uint16_t v : {2, 16, 0}) Put16(out_, v);
        End(out_, strf);
        if (indexed) SuperIndex("00wb", &soundSuper_);
        End(out_, strl);
    }

    void VideoStreamList(bool indexed) {
        using namespace media::riff;
        const bool jpeg = IsJpeg(r_);
        const int bits = r_.pixels == AviPixels::k555 || r_.pixels == AviPixels::k565 ? 16
                         : r_.pixels == AviPixels::k32                                ? 32
                                                                                      : 24;
        size_t strl = Begin(out_, "LIST", "strl");
        size_t strh = Begin(out_, "strh");
        PutId(out_, "vids");
        PutId(out_, jpeg ? "MJPG" : "\0\0\0\0");
        for (uint32_t v :
             {0u, 0u, 0u, 1u, 15u, 0u, static_cast<uint32_t>(r_.frames), 0u, 0xFFFFFFFFu, 0u}) {
            Put32(out_, v);
        }
        for (int v : {0, 0, r_.width, r_.height}) Put16(out_, static_cast<uint32_t>(v));
        End(out_, strh);
        size_t strf = Begin(out_, "strf");
        const int height = r_.topDown && !jpeg ? -r_.height : r_.height;
        for (uint32_t v : {40u, static_cast<uint32_t>(r_.width), static_cast<uint32_t>(height)}) {
            Put32(out_, v);
        }
        Put16(out_, 1);
        Put16(out_, static_cast<uint16_t>(bits));
        if (jpeg) {
            PutId(out_, "MJPG");
        } else {
            Put32(out_, r_.pixels == AviPixels::k565 ? 3 : 0);
        }
        for (int i = 0; i < 5; ++i) Put32(out_, 0);
        if (r_.pixels == AviPixels::k565) {
            for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put32(out_, mask);
        }
        End(out_, strf);
        if (indexed) SuperIndex(VideoId(), &videoSuper_);
        if (r_.extras) {
            const char name[] = "video";  // five bytes: a padding byte follows
            PutChunk(out_, "strn", reinterpret_cast<const uint8_t*>(name), 5);
            const std::vector<uint8_t> vprp(68, 1);
            PutChunk(out_, "vprp", vprp.data(), vprp.size());
        }
        End(out_, strl);
    }

    void Chunk(const std::string& id, const std::vector<uint8_t>& data, std::vector<Entry>* list) {
        list->push_back({id, out_.size() + 8, static_cast<uint32_t>(data.size())});
        media::riff::PutChunk(out_, id.c_str(), data.data(), data.size());
    }

    // The chunks of frames [from, to), each after its share of sound, and with an OpenDML index
    // the standard index chunks of this movi list.
    void Movi(int from, int to, bool openDml) {
        using namespace media::riff;
        size_t movi = Begin(out_, "LIST", "movi");
        const size_t base = movi + 4;
        std::vector<Entry> video, sound;
        for (int f = from; f < to; ++f) {
            size_t rec = r_.extras ? Begin(out_, "LIST", "rec ") : 0;
            if (r_.sound) Chunk("00wb", AviTestSound(f), &sound);
            Chunk(VideoId(), f == r_.emptyFrame ? std::vector<uint8_t>() : AviTestFrame(r_, f),
                  &video);
            if (r_.extras) End(out_, rec);
        }
        if (openDml) {
            StandardIndex(VideoId(), base, video, videoSuper_);
            if (r_.sound && r_.indexSound) StandardIndex("00wb", base, sound, soundSuper_);
        }
        End(out_, movi);
        if (idx1Base_ == 0) {
            idx1Base_ = base;
            for (size_t i = 0; i < video.size(); ++i) {
                if (r_.sound) idx1_.push_back(sound[i]);
                idx1_.push_back(video[i]);
            }
        }
    }

    void StandardIndex(const std::string& id, size_t base, const std::vector<Entry>& entries,
                       size_t superAt) {
        using namespace media::riff;
        const size_t at = out_.size();
        size_t ix = Begin(out_, ("ix" + id.substr(0, 2)).c_str());
        Put16(out_, 2);
        out_.push_back(0);
        out_.push_back(1);  // an index of chunks
        Put32(out_, static_cast<uint32_t>(entries.size()));
        PutId(out_, id.c_str());
        Put32(out_, static_cast<uint32_t>(base));
        Put32(out_, 0);  // the base's high half
        Put32(out_, 0);
        for (const Entry& e : entries) {
            Put32(out_, static_cast<uint32_t>(e.data - base));
            Put32(out_, e.size);
        }
        End(out_, ix);
        // The super index's next entry: position and size of this chunk, and its frames.
        const uint32_t used = out_[superAt];
        Patch32(out_, superAt, used + 1);
        const size_t entry = superAt + 4 + 4 + 12 + 16 * used;
        Patch32(out_, entry, static_cast<uint32_t>(at));
        Patch32(out_, entry + 8, static_cast<uint32_t>(out_.size() - at));
        Patch32(out_, entry + 12, static_cast<uint32_t>(entries.size()));
    }

    void Idx1() {
        using namespace media::riff;
        size_t idx1 = Begin(out_, "idx1");
        for (const Entry& e : idx1_) {
            PutId(out_, e.id.c_str());
            Put32(out_, 0x10);
            Put32(out_, static_cast<uint32_t>(e.data - 8 - idx1Base_));
            Put32(out_, e.size);
        }
        End(out_, idx1);
    }

    AviRecipe r_;
    std::vector<uint8_t> out_;
    size_t videoSuper_ = 0, soundSuper_ = 0;
    size_t idx1Base_ = 0;
    std::vector<Entry> idx1_;
};

inline std::vector<uint8_t> BuildAvi(const AviRecipe& recipe) {
    return AviBuilder(recipe).Build();
}

}  // namespace velmora::test
