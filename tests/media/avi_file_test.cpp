/*
 * Checks the AVI reader, AviFile, against files from two writers: the project's own EncodeAvi, fed
 * by MakeContent, and the common-tools builder of avi_builder.h, fed by AviRecipe. Round trips
 * compare header fields, frames read from last to first, and audio; the common-tools cases compare
 * each pixel, through PixelOf and ExpectFramesOf, with the colour AviTestColour made it from.
 * Damage cases locate a chunk with Find, overwrite a field with the local Put32, and expect either
 * a refusal whose error holds a given phrase or an open with the usual frame count. Cut cases open
 * every prefix of a good file and require either an error or frames and audio that all read in
 * full.
 */
#include "media/avi_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../data/test_util.h"
#include "avi_builder.h"

namespace velmora::media {
namespace {

// A small video: every frame filled with bytes that tell the frame, the row and the column.
AviContent MakeContent(int bits, int width, int height, int frames, bool audio, bool index) {
    AviContent c;
    c.video.bitCount = bits;
    c.video.width = width;
    c.video.height = height;
    c.video.rate = 15;
    c.video.scale = 1;
    // Only 16 and 24 bits are handled here: a 16-bit row is width * 2 bytes with no rounding
    // (width 5 gives 10), while any other bit count takes AviRowBytes for 24 bits.
    const size_t pitch = bits == 16 ? width * 2 : AviRowBytes(width, 24);
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(pitch * height);
        // The low byte of f * 37 + i * 7 differs from frame to frame at the same offset (frame 1,
        // byte 2 holds 51, frame 0 holds 14), so a wrong frame returned by seeking shows as a
        // mismatch.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(f * 37 + i * 7);
        c.frames.push_back(frame);
    }
    if (audio) {
        c.hasAudio = true;
        c.wave = {1, 2, 11025, 44100, 4, 16};
        // 5000 bytes at a block of 4 give the 1250 samples RoundTripThroughTheWriter expects; i *
        // 13 keeps neighbouring bytes distinct so a misplaced chunk is caught.
        for (int i = 0; i < 5000; ++i) c.pcm.push_back(static_cast<uint8_t>(i * 13));
    }
    c.writeIndex = index;
    return c;
}

// Scans byte by byte for the first four-byte id at or after from; on no match it records a
// non-fatal failure and returns 0, so the caller goes on patching near the start of the file
// instead of stopping.
size_t Find(const std::vector<uint8_t>& bytes, const char* id, size_t from = 0) {
    for (size_t i = from; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, id, 4) == 0) return i;
    }
    ADD_FAILURE() << "no " << id;
    return 0;
}
// Writes v little-endian over four existing bytes; at + 3 must lie inside the vector, since
// nothing is grown or checked.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(AviFile, RoundTripThroughTheWriter) {
    struct Case {
        const char* name;
        int bits, width, height, frames;
        bool audio, index;
    };
    const Case cases[] = {
        {"16-bit with sound and index", 16, 6, 4, 5, true, true},
        {"16-bit odd width (padded rows), no index", 16, 5, 3, 3, false, false},
        {"24-bit odd width (padded rows)", 24, 5, 3, 4, true, true},
        {"24-bit without index", 24, 8, 2, 2, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AviContent content = MakeContent(k.bits, k.width, k.height, k.frames, k.audio, k.index);
        // An empty result means the writer refused the content, as WriterRefusesWhatItCannotWrite
        // shows.
        std::vector<uint8_t> bytes = EncodeAvi(content);
        ASSERT_FALSE(bytes.empty());
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(bytes)) << file.Error();
        EXPECT_EQ(file.Video().width, k.width);
        EXPECT_EQ(file.Video().height, k.height);
        EXPECT_EQ(file.Video().bitCount, k.bits);
        EXPECT_EQ(file.FramesPerSecond(), 15);
        ASSERT_EQ(file.FrameCount(), k.frames);
        // Backwards, so the index is really used for seeking.
        for (int f = k.frames - 1; f >= 0; --f) {
            const uint8_t* got = file.GetFrame(f);
            ASSERT_NE(got, nullptr) << file.Error();
            // Only the frame's own size is compared, so whatever the reader keeps past it is not
            // looked at.
            EXPECT_EQ(std::vector<uint8_t>(got, got + content.frames[f].size()), content.frames[f]);
        }
        // One past the last frame must give nothing rather than reading beyond the index.
        EXPECT_EQ(file.GetFrame(k.frames), nullptr);
        ASSERT_EQ(file.HasAudio(), k.audio);
        if (k.audio) {
            EXPECT_EQ(file.AudioSampleSize(), 4u);
            EXPECT_EQ(file.AudioSamples(), 1250u);
            std::vector<uint8_t> pcm(file.AudioBytes());
            ASSERT_EQ(file.ReadAudio(0, pcm.data(), pcm.size()), content.pcm.size());
            EXPECT_EQ(pcm, content.pcm);
            // A read from the middle crosses chunk borders.
            uint8_t part[300];
            // The offset is treated as a byte offset into the whole PCM, so with chunks of the
            // writer's size a 300-byte read from 1000 spans more than one chunk.
            ASSERT_EQ(file.ReadAudio(1000, part, sizeof(part)), sizeof(part));
            EXPECT_EQ(0, std::memcmp(part, content.pcm.data() + 1000, sizeof(part)));
        }
    }
}

// The colour of pixel (x, y), y counted from the top, of a frame GetFrame gave.
test::AviRgb PixelOf(const AviFile& file, const uint8_t* frame, int x, int y) {
    // Rows are taken bottom-up whatever the file stored, so this expects the reader to hand out
    // every frame bottom-up at FramePitch bytes a row; y 0 is row height - 1.
    const uint8_t* row =
        frame + static_cast<size_t>(file.FramePitch()) * (file.Video().height - 1 - y);
    // Anything not 24-bit is read as 5-5-5, so the reader is expected to give 5-6-5, 32-bit and
    // JPEG frames as 24-bit or 5-5-5; shifting by 3 restores the test colours exactly because they
    // are multiples of 8 (p 0x7FFF gives 248, 248, 248).
    if (file.Video().bitCount == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    uint16_t p;
    // memcpy avoids an unaligned 16-bit load from an odd row address.
    std::memcpy(&p, row + 2 * x, 2);
    return {static_cast<uint8_t>((p >> 10 & 31) << 3), static_cast<uint8_t>((p >> 5 & 31) << 3),
            static_cast<uint8_t>((p & 31) << 3)};
}

// Every frame of a file from the common-tools writer, checked against the colours it was made of.
void ExpectFramesOf(AviFile& file, const test::AviRecipe& recipe) {
    const bool jpeg = test::IsJpeg(recipe);
    for (int f = file.FrameCount() - 1; f >= 0; --f) {
        const uint8_t* frame = file.GetFrame(f);
        ASSERT_NE(frame, nullptr) << file.Error();
        for (int y = 0; y < recipe.height; ++y) {
            for (int x = 0; x < recipe.width; ++x) {
                // JPEG blurs colour across the edges of its blocks: their middles are checked.
                if (jpeg && (x % 16 < 4 || x % 16 >= 12 || y % 16 < 4 || y % 16 >= 12)) continue;
                // A dropped frame shows the one before it again.
                const int shown = f == recipe.emptyFrame ? f - 1 : f;
                const test::AviRgb want = test::AviTestColour(recipe, x, y, shown);
                const test::AviRgb got = PixelOf(file, frame, x, y);
                // JPEG may miss by one step of five bits.
                const int slack = jpeg ? 8 : 0;
                ASSERT_NEAR(got.r, want.r, slack) << "frame " << f << " at " << x << "," << y;
                ASSERT_NEAR(got.g, want.g, slack) << "frame " << f << " at " << x << "," << y;
                ASSERT_NEAR(got.b, want.b, slack) << "frame " << f << " at " << x << "," << y;
            }
        }
    }
}

// Files as common tools write them: every kind of frame, both row orders, both chunk names, every
// kind of index, with and without chunks to pass over and a sound stream before the video.
TEST(AviFile, ReadsWhatCommonToolsWrite) {
    using test::AviIndex;
    using test::AviPixels;
    struct Case {
        const char* name;
        test::AviRecipe recipe;
        // The text StoredFormat must report; 5-6-5 files are named apart from 5-5-5 ones, which
        // are plain "16-bit".
        const char* stored;
    };
    const Case cases[] = {
        {"5-5-5 bottom-up, idx1, a dropped frame",
         {.pixels = AviPixels::k555, .kind = "db", .index = AviIndex::kIdx1, .emptyFrame = 2},
         "16-bit bottom-up"},
        {"5-5-5 top-down, no index, sound",
         {.pixels = AviPixels::k555,
          .topDown = true,
          .kind = "dc",
          .index = AviIndex::kNone,
          .sound = true},
         "16-bit top-down"},
        {"5-6-5 bottom-up, OpenDML, a dropped frame",
         {.pixels = AviPixels::k565, .kind = "dc", .index = AviIndex::kOpenDml, .emptyFrame = 1},
         "16-bit 5-6-5 bottom-up"},
        {"5-6-5 top-down, idx1, extra chunks",
         {.pixels = AviPixels::k565,
          .topDown = true,
          .kind = "db",
          .index = AviIndex::kIdx1,
          .extras = true},
         "16-bit 5-6-5 top-down"},
        {"24-bit top-down, idx1, extra chunks",
         {.pixels = AviPixels::k24,
          .topDown = true,
          .kind = "dc",
          .index = AviIndex::kIdx1,
          .extras = true},
         "24-bit top-down"},
        {"24-bit bottom-up, idx1, extra chunks, sound",
         {.pixels = AviPixels::k24,
          .kind = "dc",
          .index = AviIndex::kIdx1,
          .extras = true,
          .sound = true},
         "24-bit bottom-up"},
        {"24-bit top-down, OpenDML over AVIX, sound",
         {.pixels = AviPixels::k24,
          .topDown = true,
          .kind = "db",
          .index = AviIndex::kOpenDmlAvix,
          .sound = true},
         "24-bit top-down"},
        {"24-bit bottom-up, no index, 'rec ' lists",
         {.pixels = AviPixels::k24, .kind = "dc", .index = AviIndex::kNone, .extras = true},
         "24-bit bottom-up"},
        {"32-bit bottom-up, OpenDML, sound",
         {.pixels = AviPixels::k32,
          .kind = "db",
          .index = AviIndex::kOpenDml,
          .extras = true,
          .sound = true},
         "32-bit bottom-up"},
        {"32-bit top-down, AVIX without index, sound",
         {.pixels = AviPixels::k32,
          .topDown = true,
          .kind = "dc",
          .index = AviIndex::kAvixNoIndex,
          .sound = true},
         "32-bit top-down"},
        {"5-5-5 top-down, OpenDML over AVIX, sound without index",
         {.pixels = AviPixels::k555,
          .topDown = true,
          .kind = "dc",
          .index = AviIndex::kOpenDmlAvix,
          .extras = true,
          .sound = true,
          .indexSound = false},
         "16-bit top-down"},
        {"JPEG, idx1",
         {.pixels = AviPixels::kJpeg, .kind = "dc", .index = AviIndex::kIdx1},
         "motion JPEG"},
        {"JPEG without tables, OpenDML over AVIX, sound",
         {.pixels = AviPixels::kJpegWithoutTables,
          .kind = "dc",
          .index = AviIndex::kOpenDmlAvix,
          .extras = true,
          .sound = true},
         "motion JPEG"},
        {"JPEG without tables, no index",
         {.pixels = AviPixels::kJpegWithoutTables,
          .kind = "db",
          .index = AviIndex::kNone,
          .extras = true},
         "motion JPEG"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::AviRecipe recipe = k.recipe;
        // At the default 5 x 3 every y is below 4, so ExpectFramesOf would skip every JPEG pixel;
        // 32 x 32 gives two whole blocks each way, each with a checked middle.
        if (test::IsJpeg(recipe)) {
            recipe.width = 32;
            recipe.height = 32;
            recipe.frames = 3;
        }
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(test::BuildAvi(recipe))) << file.Error();
        EXPECT_EQ(file.StoredFormat(), k.stored);
        EXPECT_EQ(file.Video().width, recipe.width);
        EXPECT_EQ(file.Video().height, recipe.height);
        EXPECT_EQ(file.FramesPerSecond(), 15);
        ASSERT_EQ(file.FrameCount(), recipe.frames);
        // Backwards, so that each frame is found by its own entry.
        ExpectFramesOf(file, recipe);
        ASSERT_EQ(file.HasAudio(), recipe.sound);
        if (recipe.sound) {
            // The builder writes one 100-byte sound chunk before each frame, dropped frames
            // included, so 4 frames give 400 bytes in frame order.
            std::vector<uint8_t> want;
            for (int f = 0; f < recipe.frames; ++f) {
                const std::vector<uint8_t> part = test::AviTestSound(f);
                want.insert(want.end(), part.begin(), part.end());
            }
            std::vector<uint8_t> got(file.AudioBytes());
            ASSERT_EQ(file.ReadAudio(0, got.data(), got.size()), want.size());
            EXPECT_EQ(got, want);
        }
    }
}

// Files of the common-tools writer cut at any byte open with the frames that are whole (found by
// whichever index or walk is left), or not at all.
TEST(AviFile, CommonToolFilesCutAtEveryByte) {
    using test::AviIndex;
    using test::AviPixels;
    // Files are kept tiny because each recipe is opened once per byte of its length.
    const test::AviRecipe recipes[] = {
        {.pixels = AviPixels::k24,
         .topDown = true,
         .index = AviIndex::kOpenDmlAvix,
         .extras = true,
         .sound = true,
         .width = 3,
         .height = 2},
        {.pixels = AviPixels::k565,
         .index = AviIndex::kIdx1,
         .extras = true,
         .width = 3,
         .height = 2},
        {.pixels = AviPixels::kJpegWithoutTables,
         .index = AviIndex::kOpenDml,
         .width = 16,
         .height = 16,
         .frames = 2},
    };
    for (const test::AviRecipe& recipe : recipes) {
        const std::vector<uint8_t> good = test::BuildAvi(recipe);
        // The full length is never tried: every prefix here lacks at least the file's last byte.
        for (size_t cut = 0; cut < good.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            AviFile file;
            if (!file.OpenBytes(std::vector<uint8_t>(good.begin(), good.begin() + cut))) {
                // A refused prefix must still say why.
                EXPECT_FALSE(file.Error().empty());
                continue;
            }
            ASSERT_LE(file.FrameCount(), recipe.frames);
            // Only the frames the reader reports are checked, so fewer frames is accepted but a
            // wrong or partial one is not.
            ExpectFramesOf(file, recipe);
            std::vector<uint8_t> pcm(file.AudioBytes());
            // Whatever audio length the reader reports must be readable to its end.
            EXPECT_EQ(file.ReadAudio(0, pcm.data(), pcm.size()), pcm.size());
        }
    }
}

// Indexes that disagree with the chunks are passed by; frames and headers that cannot be shown
// get a clear error.
TEST(AviFile, DamagedFilesFromCommonTools) {
    using test::AviIndex;
    using test::AviPixels;
    // Sound comes first, so video is stream 01 and its standard index chunks are 'ix01'; the first
    // 'indx' in the file is the sound stream's, written before the video's.
    const test::AviRecipe openDml{.index = AviIndex::kOpenDmlAvix, .sound = true};
    // Returns the position of the nth occurrence of id, counting from 0, each search starting four
    // bytes past the last hit.
    auto at = [](const std::vector<uint8_t>& b, const char* id, int nth = 0) {
        size_t p = Find(b, id);
        while (nth-- > 0) p = Find(b, id, p + 4);
        return p;
    };
    struct Case {
        const char* name;
        test::AviRecipe recipe;
        std::function<void(std::vector<uint8_t>&)> damage;
        // Any other value is the frame count the open must report.
        int frames;         // 0: the file is refused
        const char* error;  // of the open, or of frame 0
    };
    // Offsets count from the chunk id: +8 skips id and size; in a super index +24 is the low half
    // of the first entry's position, and in a standard index +4 is its entry count, +16 the base's
    // high half and +24 + 4 the first entry's size.
    const Case cases[] = {
        {"super index entry outside the file", openDml,
         [&](auto& b) { Put32(b, at(b, "indx") + 8 + 24, 0x7FFFFFF0); }, 4, ""},
        {"super index naming no index chunk", openDml,
         [&](auto& b) { Put32(b, at(b, "indx") + 8 + 24, 12); }, 4, ""},
        {"standard index entry of the wrong size", openDml,
         [&](auto& b) { Put32(b, at(b, "ix01") + 8 + 24 + 4, 7); }, 4, ""},
        {"standard index counting more entries than it holds", openDml,
         [&](auto& b) { Put32(b, at(b, "ix01") + 8 + 4, 0x10000000); }, 4, ""},
        {"standard index base beyond the file", openDml,
         [&](auto& b) { Put32(b, at(b, "ix01") + 8 + 16, 0xFFFFFFFF); }, 4, ""},
        {"colour masks that are not runs of bits",
         {.pixels = AviPixels::k565},
         [&](auto& b) { Put32(b, at(b, "strf") + 8 + 40, 0xF00F); },
         0,
         "not runs of bits"},
        {"colour mask wider than the pixel",
         {.pixels = AviPixels::k565},
         [&](auto& b) { Put32(b, at(b, "strf") + 8 + 44, 0x1FFFF); },
         0,
         "not runs of bits"},
        {"JPEG frame of another size",
         {.pixels = AviPixels::kJpeg, .width = 16, .height = 16},
         [&](auto& b) { Put32(b, at(b, "strf") + 8 + 4, 8); },
         4,
         "frame 0 is not a JPEG of the video's size"},
        {"JPEG frame without a picture",
         {.pixels = AviPixels::kJpeg, .width = 16, .height = 16},
         [&](auto& b) { std::memset(b.data() + at(b, "00dc") + 8, 0, 8); },
         4,
         "frame 0 is not a JPEG"},
    };
    // Cases with an empty error expect every frame to read correctly despite the damage; the
    // others expect frame 0 to fail with that phrase.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The strf offsets of the colour cases follow the 40-byte header written by
        // VideoStreamList: +4 width, +40 red mask, +44 green mask, so 0xF00F breaks red into two
        // runs and 0x1FFFF is 17 bits wide.
        std::vector<uint8_t> bytes = test::BuildAvi(k.recipe);
        k.damage(bytes);
        AviFile file;
        if (k.frames == 0) {
            EXPECT_FALSE(file.OpenBytes(bytes));
            EXPECT_NE(file.Error().find(k.error), std::string::npos) << file.Error();
            continue;
        }
        ASSERT_TRUE(file.OpenBytes(bytes)) << file.Error();
        EXPECT_EQ(file.FrameCount(), k.frames);
        if (*k.error) {
            EXPECT_EQ(file.GetFrame(0), nullptr);
            EXPECT_NE(file.Error().find(k.error), std::string::npos) << file.Error();
        } else {
            ExpectFramesOf(file, k.recipe);
        }
    }
}

TEST(AviFile, OpensFromDiskAndNamesWhatIsMissing) {
    test::TempDir dir;
    AviFile file;
    // The name is never written into the directory, so the open must fail and name the cause.
    EXPECT_FALSE(file.Open(dir / "none.avi"));
    EXPECT_NE(file.Error().find("cannot open"), std::string::npos);
    std::string path = dir.Write("clip.avi", EncodeAvi(MakeContent(16, 4, 4, 3, false, true)));
    ASSERT_TRUE(file.Open(path)) << file.Error();
    EXPECT_NE(file.GetFrame(2), nullptr);
}

// Damaged headers: each mutation of a good file must give a clear error, never a crash.
TEST(AviFile, DamagedHeadersAreRefused) {
    // Every damage case starts from a fresh copy of this one file, so each one breaks a single
    // field.
    const std::vector<uint8_t> good = EncodeAvi(MakeContent(16, 4, 4, 3, true, true));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* error;
    };
    // Both helpers return the start of the first chunk's data; the offsets used follow the
    // standard AVI layouts: strh +20 scale, +24 rate, +32 length; strf +4 width, +8 height, +14
    // bit count, +16 compression.
    auto strh = [](std::vector<uint8_t>& b) { return Find(b, "strh") + 8; };
    auto strf = [](std::vector<uint8_t>& b) { return Find(b, "strf") + 8; };
    const Case cases[] = {
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF AVI"},
        {"a wave file", [](auto& b) { std::memcpy(b.data() + 8, "WAVE", 4); }, "not a RIFF AVI"},
        {"zero rate", [&](auto& b) { Put32(b, strh(b) + 24, 0); }, "frame rate is zero"},
        {"zero scale", [&](auto& b) { Put32(b, strh(b) + 20, 0); }, "frame rate is zero"},
        {"absurd width", [&](auto& b) { Put32(b, strf(b) + 4, 100000); }, "frame size"},
        {"no height", [&](auto& b) { Put32(b, strf(b) + 8, 0); }, "frame size"},
        {"absurd top-down height", [&](auto& b) { Put32(b, strf(b) + 8, 0x80000000); },
         "frame size"},
        {"8-bit frames", [&](auto& b) { b[strf(b) + 14] = 8; }, "8 bits"},
        {"compressed", [&](auto& b) { std::memcpy(b.data() + strf(b) + 16, "XVID", 4); },
         "compressed as 'XVID'"},
        {"colour masks on 24-bit frames",
         [&](auto& b) {
             // Compression 3 asks for colour masks; with the bit count then set to 24 the reader
             // must refuse the pairing.
             Put32(b, strf(b) + 16, 3);
             b[strf(b) + 14] = 24;
         },
         "colour masks on frames of 24 bits"},
        {"colour masks missing", [&](auto& b) { Put32(b, strf(b) + 16, 3); }, "masks are missing"},
        {"strf past its list", [&](auto& b) { Put32(b, strf(b) - 4, 0xFFFFFFF0); }, "runs past"},
        {"hdrl past the file", [](auto& b) { Put32(b, Find(b, "LIST") + 4, 0x7FFFFFF0); },
         "runs past the end"},
        {"no strh", [](auto& b) { std::memcpy(b.data() + Find(b, "strh"), "JUNK", 4); },
         "(strh) is too short"},
        {"no movi", [](auto& b) { std::memcpy(b.data() + Find(b, "movi"), "junk", 4); }, "no movi"},
        {"no video stream", [](auto& b) { std::memcpy(b.data() + Find(b, "vids"), "txts", 4); },
         "no video stream"},
        {"no main header", [](auto& b) { std::memcpy(b.data() + Find(b, "avih"), "JUNK", 4); },
         "avih"},
        {"stream claims no frame", [&](auto& b) { Put32(b, strh(b) + 32, 0); }, "no video frames"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> bytes = good;
        k.damage(bytes);
        AviFile file;
        EXPECT_FALSE(file.OpenBytes(bytes));
        EXPECT_NE(file.Error().find(k.error), std::string::npos) << file.Error();
        EXPECT_EQ(file.GetFrame(0), nullptr);
    }
}

// A file cut at any byte opens with the frames that are whole, or not at all.
TEST(AviFile, CutAtEveryByte) {
    // With and without an index, so both the index path and the walk of the movi list meet every
    // cut.
    for (bool index : {true, false}) {
        const AviContent content = MakeContent(24, 2, 2, 4, true, index);
        const std::vector<uint8_t> good = EncodeAvi(content);
        for (size_t cut = 0; cut < good.size(); ++cut) {
            AviFile file;
            if (!file.OpenBytes(std::vector<uint8_t>(good.begin(), good.begin() + cut))) {
                EXPECT_FALSE(file.Error().empty());
                continue;
            }
            ASSERT_LE(file.FrameCount(), 4) << cut;
            for (int f = 0; f < file.FrameCount(); ++f) {
                const uint8_t* got = file.GetFrame(f);
                ASSERT_NE(got, nullptr) << "cut " << cut << ": " << file.Error();
                EXPECT_EQ(0, std::memcmp(got, content.frames[f].data(), content.frames[f].size()));
            }
            std::vector<uint8_t> pcm(file.AudioBytes());
            EXPECT_EQ(file.ReadAudio(0, pcm.data(), pcm.size()), pcm.size());
        }
    }
}

TEST(AviFile, CountsAndIndexThatDisagreeWithTheChunks) {
    const AviContent content = MakeContent(16, 4, 2, 3, false, true);
    const std::vector<uint8_t> good = EncodeAvi(content);
    const size_t strh = Find(good, "strh") + 8;
    {
        // A stream that claims four billion frames has the three that are there.
        std::vector<uint8_t> b = good;
        // The length field of the stream header, set to its largest value.
        Put32(b, strh + 32, 0xFFFFFFFF);
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(b)) << file.Error();
        EXPECT_EQ(file.FrameCount(), 3);
        EXPECT_EQ(file.GetFrame(3), nullptr);
    }
    {
        // A rate beyond what a frame count can hold still gives a positive number of frames a
        // second.
        std::vector<uint8_t> b = good;
        // Rate 0xFFFFFFFF over scale 1 cannot fit an int, so the reader is expected to clamp to
        // INT32_MAX.
        Put32(b, strh + 24, 0xFFFFFFFF);
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(b)) << file.Error();
        EXPECT_EQ(file.FramesPerSecond(), INT32_MAX);
    }
    {
        // An index entry pointing outside the file: the movi list is walked instead.
        std::vector<uint8_t> b = good;
        // idx1 entries are 16 bytes (id, flags, offset, size); +8 skips the chunk header and +16 +
        // 8 is the second entry's offset, frame 1's, as this content has no audio.
        Put32(b, Find(b, "idx1") + 8 + 16 + 8, 0x7FFFFFF0);
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(b)) << file.Error();
        ASSERT_EQ(file.FrameCount(), 3);
        const uint8_t* last = file.GetFrame(2);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(0, std::memcmp(last, content.frames[2].data(), content.frames[2].size()));
    }
    {
        // A frame chunk shorter than a frame: that frame fails, the others are fine.
        std::vector<uint8_t> b = good;
        // Both the index entry and the chunk header are shortened, so either way of finding frame
        // 1 sees 4 bytes where 4 x 2 at 16 bits needs 16.
        Put32(b, Find(b, "idx1") + 8 + 16 + 12, 4);             // index entry of frame 1
        // The search starts past the first '00db', so this is frame 1's chunk, and +4 is its size
        // field.
        Put32(b, Find(b, "00db", Find(b, "00db") + 4) + 4, 4);  // the chunk itself
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(b)) << file.Error();
        EXPECT_NE(file.GetFrame(0), nullptr);
        EXPECT_EQ(file.GetFrame(1), nullptr);
        EXPECT_NE(file.Error().find("holds 4 bytes"), std::string::npos) << file.Error();
    }
}

TEST(AviFile, WriterRefusesWhatItCannotWrite) {
    AviContent c = MakeContent(16, 4, 4, 2, false, true);
    // A frame one byte short of width x height, a content with no frames, and a zero rate must
    // each give no bytes at all.
    c.frames[1].pop_back();
    EXPECT_TRUE(EncodeAvi(c).empty());
    c = MakeContent(16, 4, 4, 0, false, true);
    EXPECT_TRUE(EncodeAvi(c).empty());
    c = MakeContent(16, 4, 4, 1, false, true);
    c.video.rate = 0;
    EXPECT_TRUE(EncodeAvi(c).empty());
}

}  // namespace
}  // namespace velmora::media
