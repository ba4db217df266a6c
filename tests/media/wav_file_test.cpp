/*
 * Tests the WAV reader against files built chunk by chunk, including damaged or unusual layouts
 * and the error each one gives, and checks that the writer's output reads back. Put16 and Put32
 * write little-endian fields, Fmt and FmtExtensible build format bodies, and Riff wraps chunks in
 * a RIFF WAVE container whose sizes can be overridden to claim false lengths.
 */
#include "media/wav_file.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::media {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    std::optional<uint32_t> size;  // what the header claims, when not the body's size
};

// The 16-byte format body: tag, channels, rate, byte rate, block align and bits, with the block
// align taken as channels * bits / 8 unless given. For example, 2 channels of 16 bits give 4.
std::vector<uint8_t> Fmt(int tag, int channels, int rate, int bits, int align = -1) {
    std::vector<uint8_t> b;
    Put16(b, static_cast<uint32_t>(tag));
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    if (align < 0) align = channels * bits / 8;
    Put32(b, static_cast<uint32_t>(rate * align));
    Put16(b, static_cast<uint32_t>(align));
    Put16(b, static_cast<uint32_t>(bits));
    return b;
}

// The extended format header naming its sample kind by a GUID whose first two bytes count.
std::vector<uint8_t> FmtExtensible(int subtype) {
    // 16 format bytes plus 2 + 2 + 4 + 16 extension bytes make 40; the 22 below counts the
    // extension after its own size field.
    std::vector<uint8_t> b = Fmt(0xFFFE, 2, 22050, 16);
    Put16(b, 22);  // extra bytes
    Put16(b, 16);  // valid bits
    Put32(b, 3);   // speaker mask
    Put16(b, static_cast<uint32_t>(subtype));
    for (int i = 0; i < 14; ++i) b.push_back(0x11);
    return b;
}

std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, std::optional<uint32_t> riffSize = {}) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        Put32(body, c.size.value_or(static_cast<uint32_t>(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        // Odd-sized bodies get one pad byte that the chunk size does not count, so the next chunk
        // starts on an even offset.
        if (c.body.size() % 2) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(file, riffSize.value_or(static_cast<uint32_t>(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> Samples(size_t bytes) {
    std::vector<uint8_t> b(bytes);
    // Multiplying by 7 makes neighbouring bytes differ, so any shift in the copied sound fails the
    // comparison.
    for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

TEST(WavReader, ReadsWellFormedAndDamagedFiles) {
    const auto pcm = Samples(400);
    const auto fmt = Fmt(1, 1, 22050, 16);
    const Chunk data{"data", pcm, {}};
    const Chunk list{"LIST", Samples(27), {}};  // odd size: padded
    const Chunk fact{"fact", {4, 0, 0, 0}, {}};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        WavError error;
        size_t bytes;  // of sound read
        bool truncated;
    };
    // Drops bytes from the end of a file, making the last chunk shorter than its header claims.
    auto cut = [](std::vector<uint8_t> f, size_t drop) {
        f.resize(f.size() - drop);
        return f;
    };
    // The reader ignores the RIFF size, accepts data before fmt and an 18-byte fmt, and keeps the
    // whole samples of a short data chunk while marking it truncated. For example, dropping 100
    // bytes leaves 300.
    const Case cases[] = {
        {"canonical", Riff({{"fmt ", fmt, {}}, data}), WavError::kNone, 400, false},
        {"LIST before data", Riff({{"fmt ", fmt, {}}, list, data}), WavError::kNone, 400, false},
        {"fact and LIST", Riff({{"fmt ", fmt, {}}, fact, list, data}), WavError::kNone, 400, false},
        {"data before fmt", Riff({data, {"fmt ", fmt, {}}}), WavError::kNone, 400, false},
        {"18-byte fmt",
         Riff({{"fmt ",
                [&] {
                    auto f = fmt;
                    Put16(f, 0);
                    return f;
                }(),
                {}},
               data}),
         WavError::kNone, 400, false},
        {"RIFF size 0", Riff({{"fmt ", fmt, {}}, data}, 0), WavError::kNone, 400, false},
        {"RIFF size huge", Riff({{"fmt ", fmt, {}}, data}, 0xFFFFFFF0u), WavError::kNone, 400,
         false},
        {"data cut short", cut(Riff({{"fmt ", fmt, {}}, data}), 100), WavError::kNone, 300, true},
        {"data size huge", Riff({{"fmt ", fmt, {}}, {"data", pcm, 0xFFFFFFF0u}}), WavError::kNone,
         400, true},
        {"half a frame at the end", Riff({{"fmt ", fmt, {}}, {"data", Samples(401), {}}}),
         WavError::kNone, 400, false},
        {"extensible PCM", Riff({{"fmt ", FmtExtensible(1), {}}, data}), WavError::kNone, 400,
         false},
        {"LIST size huge", Riff({{"fmt ", fmt, {}}, {"LIST", Samples(8), 0xFFFFFFF0u}, data}),
         WavError::kNoData, 0, false},
        {"empty", {}, WavError::kNotRiff, 0, false},
        {"11 bytes", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}, WavError::kNotRiff, 0, false},
        {"not RIFF",
         [&] {
             auto f = Riff({{"fmt ", fmt, {}}, data});
             f[0] = 'X';
             return f;
         }(),
         WavError::kNotRiff, 0, false},
        {"not WAVE",
         [&] {
             auto f = Riff({{"fmt ", fmt, {}}, data});
             f[8] = 'A';
             return f;
         }(),
         WavError::kNotRiff, 0, false},
        {"no fmt", Riff({data}), WavError::kNoFormat, 0, false},
        {"fmt of 14 bytes",
         Riff({{"fmt ", std::vector<uint8_t>(fmt.begin(), fmt.begin() + 14), {}}, data}),
         WavError::kNoFormat, 0, false},
        {"fmt cut by the end of file", cut(Riff({{"fmt ", fmt, {}}}), 4), WavError::kNoFormat, 0,
         false},
        {"float samples", Riff({{"fmt ", Fmt(3, 1, 22050, 32), {}}, data}), WavError::kNotPcm, 0,
         false},
        {"ADPCM", Riff({{"fmt ", Fmt(2, 1, 22050, 4, 256), {}}, data}), WavError::kNotPcm, 0,
         false},
        {"extensible float", Riff({{"fmt ", FmtExtensible(3), {}}, data}), WavError::kNotPcm, 0,
         false},
        {"24-bit", Riff({{"fmt ", Fmt(1, 1, 22050, 24), {}}, data}), WavError::kBadBits, 0, false},
        {"32-bit", Riff({{"fmt ", Fmt(1, 1, 22050, 32), {}}, data}), WavError::kBadBits, 0, false},
        {"3 channels", Riff({{"fmt ", Fmt(1, 3, 22050, 16), {}}, data}), WavError::kBadChannels, 0,
         false},
        {"0 channels", Riff({{"fmt ", Fmt(1, 0, 22050, 16, 2), {}}, data}), WavError::kBadChannels,
         0, false},
        {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 16), {}}, data}), WavError::kBadRate, 0, false},
        {"rate 4 GHz", Riff({{"fmt ", Fmt(1, 1, -1, 16), {}}, data}), WavError::kBadRate, 0, false},
        {"wrong alignment", Riff({{"fmt ", Fmt(1, 2, 22050, 16, 3), {}}, data}),
         WavError::kBadAlignment, 0, false},
        {"no data", Riff({{"fmt ", fmt, {}}, list}), WavError::kNoData, 0, false},
        {"empty data", Riff({{"fmt ", fmt, {}}, {"data", {}, {}}}), WavError::kNoData, 0, false},
        {"header only", cut(Riff({{"fmt ", fmt, {}}, data}), 400), WavError::kNoData, 0, false},
    };
    for (const Case& c : cases) {
        WavSound sound;
        EXPECT_EQ(ReadWav(c.file.data(), c.file.size(), &sound), c.error)
            << c.name << ": " << WavErrorText(ReadWav(c.file.data(), c.file.size(), &sound));
        if (c.error != WavError::kNone) continue;
        EXPECT_EQ(sound.pcm.size(), c.bytes) << c.name;
        EXPECT_EQ(sound.truncated, c.truncated) << c.name;
        // Every accepted case's sound must be a prefix of the 400 samples, including the 401-byte
        // case, because Samples(401) begins with Samples(400).
        EXPECT_TRUE(std::equal(sound.pcm.begin(), sound.pcm.end(), pcm.begin())) << c.name;
    }
}

TEST(WavReader, TakesTheFormatFromTheFile) {
    auto file = Riff({{"fmt ", Fmt(1, 2, 11025, 8), {}}, {"data", Samples(10), {}}});
    WavSound sound;
    ASSERT_EQ(ReadWav(file.data(), file.size(), &sound), WavError::kNone);
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.sampleRate, 11025);
    EXPECT_EQ(sound.format.bitsPerSample, 8);
    EXPECT_EQ(sound.pcm.size(), 10u);
}

TEST(WavWriter, WritesTheCanonicalHeaderThatTheReaderReads) {
    platform::AudioFormat format;
    format.channels = 2;
    format.sampleRate = 44100;
    format.bitsPerSample = 16;
    // 103 bytes at 4 bytes a frame keep 25 whole frames, or 100 bytes.
    auto pcm = Samples(4 * 25 + 3);  // a partial frame at the end is dropped
    auto file = EncodeWav(format, pcm.data(), pcm.size());
    // A 44-byte header is followed by the 100 sound bytes; "data" sits at offset 36, and its
    // size's low byte is at 40.
    ASSERT_EQ(file.size(), 44u + 100u);
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(file[40], 100);
    WavSound sound;
    ASSERT_EQ(ReadWav(file.data(), file.size(), &sound), WavError::kNone);
    EXPECT_EQ(sound.format.sampleRate, 44100);
    EXPECT_EQ(sound.pcm, std::vector<uint8_t>(pcm.begin(), pcm.begin() + 100));
}

}  // namespace
}  // namespace velmora::media
