#include "graphics/image_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/jpeg.h"
#include "data/language.h"
#include "data/paths.h"
#include "data/registry.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics_test_util.h"
#include "platform/settings_store.h"

namespace velmora::graphics {
namespace {

using test::At;
using test::FillAll;

// Header, entry marker and record offsets of the first entry of a library without a tile pool.
constexpr size_t kFirstRecord = kGlibHeaderSize + 4;
constexpr size_t kFirstDataMarker = kFirstRecord + kImageRecordSize;

// A picture whose pixel (x, y) of frame f is a distinct 5-5-5 colour, top row first.
std::vector<Pixel> Pattern(int w, int h, int frames = 1) {
    std::vector<Pixel> p;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                p.push_back(static_cast<Pixel>(((x * 3 + f * 7) & 31) << 10 | ((y * 5) & 31) << 5 |
                                               ((x + y + f) & 31)));
            }
        }
    }
    return p;
}

GlbImage Image(const std::string& name, int w, int h, int frames = 1, uint8_t kind = kStorageRaw) {
    GlbImage image;
    image.name = name;
    image.width = w;
    image.height = h;
    image.framesFirst = frames;
    image.pixels = Pattern(w, h, frames);
    image.kind = kind;
    return image;
}

std::vector<uint8_t> Glb(const std::vector<GlbImage>& images, int version = 100) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteGlb(images, &bytes, &error, version)) << error;
    return bytes;
}

template <class T>
void Poke(std::vector<uint8_t>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// A scratch data root with a Graphics folder; the process-wide state is put back around each test.
class ImageLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("velmora-glb-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "Graphics");
        SetupPaths("Velmora", root_.string());
    }
    void TearDown() override {
        Reset();
        std::filesystem::remove_all(root_);
    }
    void Reset() {
        FreeProgramLibraries();
        ResetGraphicsState();
        ResetFatalError();
        ResetPaths();
        ResetRegistry();
        platform::SettingsStore::Reset();
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::path path = root_ / "Graphics" / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path root_;
};

// Drawing any storage shows the picture with its hot spot at the given point; the pixels read
// back are the ones written (JPEG within a small tolerance).
TEST_F(ImageLibraryTest, RoundTripOfEveryStorageThroughAFile) {
    for (uint8_t kind : {kStorageRaw, kStorageTiled, kStorageJpeg}) {
        SCOPED_TRACE(kind);
        const int w = 16, h = 8, frames = kind == kStorageTiled ? 1 : 3;
        GlbImage image = Image("IDG_PIC", w, h, frames, kind);
        image.hotX = kind == kStorageTiled ? 0 : 5;
        image.hotY = kind == kStorageTiled ? 0 : 2;
        image.colourKey = 0x7C1F;
        if (kind == kStorageJpeg) {
            // JPEG keeps smooth pictures close; sharp edges would blur.
            image.jpegQuality = 100;
            for (int i = 0; i < w * h * frames; ++i) {
                int x = i % w, y = i / w % h, fr = i / (w * h);
                image.pixels[i] =
                    static_cast<Pixel>((x + 8) << 10 | (y * 2 + 4) << 5 | (fr * 2 + 10));
            }
        }
        GlbImage empty;
        empty.empty = true;
        WriteFile("round.glb", Glb({empty, image}));

        ImageLibrary library("round.glb");
        ASSERT_TRUE(library.Ok()) << library.Error();
        EXPECT_FALSE(FatalAborted());
        ASSERT_EQ(library.ImageCount(), 2);
        EXPECT_EQ(library.IndexOf("IDG_PIC"), 1);
        const ImageRecord* record = library.Find("IDG_PIC");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, w);
        EXPECT_EQ(record->Frames(), frames);
        EXPECT_EQ(record->colourKey, 0x7C1F);
        EXPECT_FALSE(library.IsLoaded(1));  // nothing read before the first draw

        // JPEG pictures must be exactly what the data layer's decoder makes of the stream, and
        // close to what was written.
        const int tolerance = kind == kStorageJpeg ? 4 : 0;
        std::vector<uint16_t> decoded = image.pixels;
        if (kind == kStorageJpeg) {
            std::vector<uint8_t> jpeg;
            int dw = 0, dh = 0;
            ASSERT_TRUE(EncodeJpeg555(image.pixels, w, h * frames, 100, &jpeg));
            ASSERT_TRUE(DecodeJpeg555(jpeg, &decoded, &dw, &dh));
        }
        Canvas555 canvas;
        ASSERT_TRUE(canvas.Create(40, 30));
        const int f = frames - 1;
        library.Draw(canvas, 20, 10, 1, f);
        EXPECT_TRUE(library.IsLoaded(1));
        const std::vector<Pixel>& want = image.pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Pixel expected = want[(f * h + y) * w + x];
                Pixel drawn = At(canvas, 20 - image.hotX + x, 10 - image.hotY + y);
                Pixel read = library.GetImagePixel(1, f, x - image.hotX, y - image.hotY);
                EXPECT_EQ(drawn, decoded[(f * h + y) * w + x]) << x << "," << y;
                for (int shift : {0, 5, 10}) {
                    EXPECT_NEAR((drawn >> shift) & 31, (expected >> shift) & 31, tolerance)
                        << x << "," << y;
                    EXPECT_NEAR((read >> shift) & 31, (expected >> shift) & 31, tolerance);
                }
            }
        }
        // Outside the picture: the colour key.
        EXPECT_EQ(library.GetImagePixel(1, f, w + 1, 0), 0x7C1F);
        EXPECT_EQ(library.GetImagePixel(1, f, -image.hotX - 1, 0), 0x7C1F);
        library.UnloadAll();
        EXPECT_FALSE(library.IsLoaded(1));
    }
}

TEST_F(ImageLibraryTest, ReadingRules) {
    GlbImage none = Image("IDG_NODATA", 4, 3);
    none.noData = true;
    none.hotX = 2;
    GlbImage empty;
    empty.empty = true;
    GlbImage keyed = Image("IDG_KEY", 2, 2);
    std::vector<uint8_t> bytes = Glb({empty, none, keyed}, 101);
    // Bit 15 of the key in the file is dropped; the header version is not looked at.
    const size_t keyedRecord = kFirstRecord - 4 + 4 + (4 + kImageRecordSize + 4) + 4;
    Poke<uint16_t>(bytes, keyedRecord + offsetof(ImageRecord, colourKey), 0x801F);

    ImageLibrary library("rules.glb", bytes);
    ASSERT_TRUE(library.Ok()) << library.Error();
    EXPECT_EQ(library.Header().version, 101);
    EXPECT_EQ(library.Record(0), nullptr);
    EXPECT_EQ(library.IndexOf(""), -1);
    EXPECT_EQ(library.IndexOf("IDG_NODATA"), 1);
    EXPECT_EQ(library.IndexOf("idg_nodata"), -1);  // names are compared exactly
    EXPECT_EQ(library.Find("IDG_KEY")->colourKey, 0x001F);

    // An image without pixels keeps its record but draws nothing; so does an empty index.
    int hx = 0, hy = 0;
    EXPECT_TRUE(library.GetHotSpot(1, &hx, &hy));
    EXPECT_EQ(hx, 2);
    EXPECT_FALSE(library.HasData(1));
    EXPECT_FALSE(library.LoadImage(1));
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(8, 8));
    FillAll(canvas, 0x1234);
    for (int index : {-1, 0, 1, 3, 500}) library.Draw(canvas, 4, 4, index, 0);
    library.Draw(canvas, 4, 4, 2, 1);   // frame past the last
    library.Draw(canvas, 4, 4, 2, -1);  // negative frame
    for (int i = 0; i < 64; ++i) ASSERT_EQ(canvas.Pixels()[i], 0x1234);
}

TEST_F(ImageLibraryTest, ImageCountLimit) {
    std::vector<GlbImage> images(499);
    for (auto& image : images) image.empty = true;
    images[498] = Image("IDG_LAST", 1, 1);
    std::vector<uint8_t> bytes = Glb(images);
    ImageLibrary full("full.glb", bytes);
    EXPECT_TRUE(full.Ok());
    EXPECT_EQ(full.IndexOf("IDG_LAST"), 498);

    Poke<int32_t>(bytes, offsetof(GlibHeader, imageCount), 500);
    ImageLibrary over("over.glb", bytes);
    EXPECT_FALSE(over.Ok());
    EXPECT_EQ(over.ImageCount(), 0);
    images.push_back(Image("IDG_ONEMORE", 1, 1));
    std::vector<uint8_t> refused;
    EXPECT_FALSE(WriteGlb(images, &refused));
}

// On a 5-6-5 display pictures and keys are converted when loaded and the key goes back to its
// file value when unloaded, so a second load shows the same colours and transparency.
TEST_F(ImageLibraryTest, LoadUnloadLoadOn565) {
    SetPixelFormat(kFormat565);
    GlbImage image = Image("IDG_A", 3, 2);
    image.colourKey = 0x7FE0;
    image.pixels[0] = 0x7FE0;
    ImageLibrary library("fmt.glb", Glb({image}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Canvas565 canvas;
        ASSERT_TRUE(canvas.Create(3, 2));
        FillAll(canvas, 0x0001);
        library.DrawKeyed(canvas, 0, 0, 0, 0);
        EXPECT_EQ(library.Record(0)->colourKey, Convert555To565(0x7FE0));
        EXPECT_EQ(At(canvas, 0, 0), 0x0001);  // keyed out
        for (int i = 1; i < 6; ++i) {
            EXPECT_EQ(At(canvas, i % 3, i / 3), Convert555To565(image.pixels[i]));
        }
        library.UnloadImage(0);
        EXPECT_EQ(library.Record(0)->colourKey, 0x7FE0);
        EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
    }
    // A change of format while loaded converts the loaded picture.
    library.LoadImage(0);
    SetPixelFormat(kFormat555);
    EXPECT_EQ(library.GetImagePixel(0, 0, 1, 0), image.pixels[1]);
}

// Tile numbers are not pixels: on 5-6-5 only the pool is converted. Forty distinct tiles make tile
// numbers that a pixel conversion would change (32 and up).
TEST_F(ImageLibraryTest, TiledPicturesOn565) {
    SetPixelFormat(kFormat565);
    GlbImage image = Image("IDG_TILES", 8 * 40, 8, 1, kStorageTiled);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const int t = static_cast<int>(i / 8 % 40);  // the tile of this pixel
        image.pixels[i] =
            static_cast<Pixel>((t & 31) << 10 | (i % 8) << 5 | ((t >> 5) << 3 | i / 320));
    }
    ImageLibrary library("tiles.glb", Glb({image}));
    ASSERT_TRUE(library.Ok());
    EXPECT_EQ(library.TileCount(), 40);
    Canvas565 canvas;
    ASSERT_TRUE(canvas.Create(8 * 40, 8));
    library.Draw(canvas, 0, 0, 0, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8 * 40; x += 7) {
            Pixel want = Convert555To565(image.pixels[y * 320 + x]);
            EXPECT_EQ(At(canvas, x, y), want) << x << "," << y;
            EXPECT_EQ(library.GetImagePixel(0, 0, x, y), want);
        }
    }
    // Modes without a tiled form draw nothing.
    Canvas565 other;
    ASSERT_TRUE(other.Create(16, 16));
    library.DrawAlpha(other, 0, 0, 0, 0, 16);
    library.DrawAdditive(other, 0, 0, 0, 0);
    library.DrawScaled(other, 0, 0, 0, 0, 2);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(other.Pixels()[i], 0);
}

// Each draw operation hands the frame, the hot spot and the record's key to its canvas operation.
TEST_F(ImageLibraryTest, DrawOperationsUseHotSpotAndKey) {
    GlbImage image = Image("IDG_S", 5, 4, 2);
    image.hotX = 2;
    image.hotY = 3;
    image.colourKey = image.pixels[20 + 6];  // a pixel of frame 1
    image.pixels[20 + 7] = 0x4010;           // (128, 0, 128): the shade key
    ImageLibrary library("modes.glb", Glb({image}));
    std::vector<Pixel> frame(image.pixels.begin() + 20, image.pixels.end());
    std::vector<Pixel> src = test::BottomUp(frame, 5, 4);
    std::vector<Pixel> table(kColourTableEntries);
    for (int i = 0; i < kColourTableEntries; ++i) table[i] = static_cast<Pixel>(0x7FFF - i);
    SetColourTable(7, table.data());

    using Op = std::function<void(Canvas&)>;
    struct Case {
        const char* name;
        Op viaLibrary;
        Op direct;
    };
    const Pixel key = image.colourKey;
    const std::vector<Case> cases = {
        {"Draw", [&](Canvas& c) { library.DrawByName(c, 6, 7, "IDG_S", 1); },
         [&](Canvas& c) { c.Blit(4, 4, src.data(), 5, 4); }},
        {"DrawKeyed", [&](Canvas& c) { library.DrawKeyedByName(c, 6, 7, "IDG_S", 1); },
         [&](Canvas& c) { c.BlitKeyed(4, 4, src.data(), 5, 4, key); }},
        {"DrawShaded", [&](Canvas& c) { library.DrawShaded(c, 6, 7, 0, 1); },
         [&](Canvas& c) { c.BlitKeyedShade(4, 4, src.data(), 5, 4, key, 0x4010); }},
        {"DrawRemapped", [&](Canvas& c) { library.DrawRemapped(c, 7, 6, 7, 0, 1); },
         [&](Canvas& c) { c.BlitRemapped(7, 4, 4, src.data(), 5, 4, key, 0x4010); }},
        {"DrawScaled", [&](Canvas& c) { library.DrawScaled(c, 6, 7, 0, 1, 2); },
         [&](Canvas& c) { c.BlitScaled(4, 4, src.data(), 5, 4, 2); }},
        {"DrawAlpha", [&](Canvas& c) { library.DrawAlpha(c, 6, 7, 0, 1, 9); },
         [&](Canvas& c) { c.BlitAlpha(4, 4, src.data(), 5, 4, 9); }},
        {"DrawContrast", [&](Canvas& c) { library.DrawContrast(c, 6, 7, 0, 1); },
         [&](Canvas& c) { c.BlitKeyedContrast(4, 4, src.data(), 5, 4, key); }},
        {"DrawAdditive", [&](Canvas& c) { library.DrawAdditive(c, 6, 7, 0, 1); },
         [&](Canvas& c) { c.BlitAdditive(4, 4, src.data(), 5, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas555 a, b;
        ASSERT_TRUE(a.Create(12, 12));
        ASSERT_TRUE(b.Create(12, 12));
        FillAll(a, 0x2D6B);
        FillAll(b, 0x2D6B);
        c.viaLibrary(a);
        c.direct(b);
        EXPECT_EQ(std::memcmp(a.Pixels(), b.Pixels(), 12 * 12 * 2), 0);
    }
}

TEST_F(ImageLibraryTest, FillClipCoversTheClipRectangle) {
    GlbImage image = Image("IDG_BK", 3, 2);
    image.hotX = 1;  // the corner is placed at the clip's corner all the same
    ImageLibrary library("fill.glb", Glb({image}));
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(12, 10));
    canvas.SetClip(2, 1, 9, 6);
    library.FillClip(canvas, 0, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 2 && x < 9 && y >= 1 && y < 6;
            Pixel want = inside ? image.pixels[((y - 1) % 2) * 3 + (x - 2) % 3] : 0;
            EXPECT_EQ(At(canvas, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(ImageLibraryTest, ColourTablesFromFrames) {
    GlbImage tables = Image("IDG_TAB", 256, 128, 2);
    for (size_t i = 0; i < tables.pixels.size(); ++i) {
        tables.pixels[i] = static_cast<Pixel>((i * 7 + i / 32768) & 0x7FFF);
    }
    GlbImage small = Image("IDG_SMALL", 4, 4);
    SetPixelFormat(kFormat565);
    ImageLibrary library("tab.glb", Glb({tables, small}));
    EXPECT_FALSE(library.LoadColourTablesByName("IDG_SMALL", 0));
    EXPECT_FALSE(library.LoadColourTablesByName("IDG_NONE", 0));
    EXPECT_FALSE(library.LoadColourTables(0, 63));  // the second frame would pass slot 63
    EXPECT_FALSE(library.LoadColourTables(0, -1));
    EXPECT_EQ(ColourTable(63), nullptr);
    ASSERT_TRUE(library.LoadColourTables(0, 62));
    EXPECT_FALSE(library.IsLoaded(0));
    for (int k : {0, 1, 255, 256, 32767}) {
        EXPECT_EQ(ColourTable(62)[k], Convert555To565(tables.pixels[k]));
        EXPECT_EQ(ColourTable(63)[k], Convert555To565(tables.pixels[32768 + k]));
    }
}

TEST_F(ImageLibraryTest, FindLibraryIgnoresCaseAndDirectory) {
    WriteFile("sgbk.glb", Glb({Image("IDG_X", 1, 1)}));
    {
        ImageLibrary library(root_.string() + "\\GRAPHICS\\SGBK.GLB");
        ASSERT_TRUE(library.Ok()) << library.Error();
        ImageLibrary other("x/Other.glb", Glb({}));
        EXPECT_EQ(FindLibrary("sgbk.glb"), &library);
        EXPECT_EQ(FindLibrary("OTHER.GLB"), &other);
        EXPECT_EQ(FindLibrary("Graphics"), nullptr);
        EXPECT_EQ(Libraries().size(), 2u);
    }
    EXPECT_EQ(FindLibrary("sgbk.glb"), nullptr);  // gone with its object
    ImageLibrary* used = UseLibrary("SgBk.glb");
    EXPECT_EQ(UseLibrary("sgbk.GLB"), used);
    EXPECT_EQ(FindLibrary("SGBK.glb"), used);
}

TEST_F(ImageLibraryTest, MissingAndBadFilesAreFatal) {
    ImageLibrary missing("nothere.glb");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(FatalErrorMessage(), "GLib:nothere.glb Not find!");
    ResetFatalError();

    std::vector<uint8_t> old = Glb({});
    std::memcpy(old.data(), kGlibOldMagic, sizeof(kGlibOldMagic));
    WriteFile("old.glb", old);
    ImageLibrary bad("old.glb");
    EXPECT_EQ(FatalErrorMessage(), "GLib:old.glb Load err!");

    // After a fatal error nothing more is read.
    WriteFile("good.glb", Glb({Image("IDG_X", 1, 1)}));
    ImageLibrary later("good.glb");
    EXPECT_EQ(later.ImageCount(), 0);
}

// Pixels are read when first drawn, not when the library is made.
TEST_F(ImageLibraryTest, PixelsAreReadOnFirstUse) {
    GlbImage image = Image("IDG_L", 2, 1);
    std::vector<uint8_t> bytes = Glb({image});
    WriteFile("lazy.glb", bytes);
    ImageLibrary library("lazy.glb");
    Poke<uint16_t>(bytes, kFirstDataMarker + 4, 0x0ABC);
    WriteFile("lazy.glb", bytes);
    EXPECT_EQ(library.GetImagePixel(0, 0, 0, 0), 0x0ABC);
    std::filesystem::remove(root_ / "Graphics" / "lazy.glb");
    library.UnloadAll();
    EXPECT_FALSE(library.LoadImage(0));
    EXPECT_EQ(library.Error(), "Open GLib(lazy.glb)Err!");
}

// A library whose pictures carry words has an English copy in Graphics/en/: in English both its
// directory and its pixels (read on first use) come from the copy, in Chinese from the file
// itself; the library keeps the plain name either way.
TEST_F(ImageLibraryTest, EnglishReadsTheEnglishCopyOfALibraryAndChineseTheLibraryItself) {
    GlbImage chinese = Image("IDG_WORD", 2, 1);
    GlbImage english = Image("IDG_WORD", 3, 1);
    english.pixels = {0x0111, 0x0222, 0x0333};
    WriteFile("words.glb", Glb({chinese}));
    std::filesystem::create_directories(root_ / "Graphics" / "en");
    WriteFile("en/words.glb", Glb({english}));
    for (Language language : {Language::kChinese, Language::kEnglish}) {
        SCOPED_TRACE(static_cast<int>(language));
        SetLanguage(language);
        ImageLibrary library("words.glb");
        ASSERT_TRUE(library.Ok()) << library.Error();
        const GlbImage& want = language == Language::kEnglish ? english : chinese;
        ASSERT_NE(library.Find("IDG_WORD"), nullptr);
        EXPECT_EQ(library.Find("IDG_WORD")->width, want.width);
        EXPECT_EQ(library.GetImagePixel(0, 0, 1, 0), want.pixels[1]);
        EXPECT_EQ(library.FileName(), "words.glb");
        EXPECT_EQ(FindLibrary("WORDS.GLB"), &library);
    }
    SetLanguage(Language::kChinese);
}

// Damaged files: the directory is refused or the picture does not load; nothing is read outside
// the bytes that are there (the sanitizer build checks that).
TEST_F(ImageLibraryTest, DamagedFilesAreRefusedCleanly) {
    GlbImage raw = Image("IDG_R", 4, 4, 2);
    GlbImage jpeg = Image("IDG_J", 8, 8, 1, kStorageJpeg);
    GlbImage tiled = Image("IDG_T", 16, 8, 1, kStorageTiled);
    const size_t at = kFirstRecord;
    struct Case {
        const char* name;
        std::vector<GlbImage> images;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool directoryOk;  // the directory reads, the picture does not
    };
    auto record = [](std::vector<uint8_t>& b, size_t field, int32_t v, size_t base) {
        Poke<int32_t>(b, base + field, v);
    };
    const size_t tiledRecord = kFirstRecord + 256;  // after the pool of two tiles
    const std::vector<Case> cases = {
        {"negative width", {raw}, [&](auto& b) { record(b, 144, -4, at); }, false},
        {"negative height", {raw}, [&](auto& b) { record(b, 148, -1, at); }, false},
        {"negative frames", {raw}, [&](auto& b) { record(b, 152, -2, at); }, false},
        {"frames overflow",
         {raw},
         [&](auto& b) {
             record(b, 152, 0x10000, at);
             record(b, 156, 0x10000, at);
         },
         false},
        {"size overflow",
         {raw},
         [&](auto& b) {
             record(b, 144, 0x40000, at);
             record(b, 148, 0x40000, at);
         },
         false},
        // Found by fuzzing: 536,870,914 frames of no size passed every size check and the
        // loader then turned the rows of each frame, for many seconds.
        {"536870914 frames of no size",
         {raw},
         [&](auto& b) {
             record(b, 144, 0, at);
             record(b, 148, 0, at);
             record(b, 152, 536870914, at);
             record(b, 156, 1, at);
         },
         false},
        {"frame factors whose product passes 2^31",
         {raw},
         [&](auto& b) {
             record(b, 144, 0, at);
             record(b, 152, 65536, at);
             record(b, 156, 32768, at);
         },
         false},
        {"frames above the limit",
         {raw},
         [&](auto& b) { record(b, 152, kMaxFrames + 1, at); },
         false},
        {"width above the limit",
         {raw},
         [&](auto& b) {
             record(b, 144, kMaxImageSide + 1, at);
             record(b, 148, 1, at);
             record(b, 152, 1, at);
         },
         false},
        {"pixels past the data", {raw}, [&](auto& b) { record(b, 148, 40, at); }, true},
        {"negative data size", {raw}, [&](auto& b) { record(b, 180, -8, at); }, false},
        {"data size past the end", {raw}, [&](auto& b) { record(b, 180, 1 << 30, at); }, false},
        {"bad entry marker", {raw}, [&](auto& b) { Poke<int32_t>(b, at - 4, 889); }, false},
        {"bad data marker", {raw}, [&](auto& b) { Poke<int32_t>(b, at + 188, 3); }, false},
        {"cut short", {raw}, [&](auto& b) { b.resize(at + 100); }, false},
        {"jpeg of another size", {jpeg}, [&](auto& b) { record(b, 148, 4, at); }, true},
        {"jpeg taller than its record", {jpeg}, [&](auto& b) { record(b, 148, 16, at); }, true},
        {"jpeg damaged",
         {jpeg},
         [&](auto& b) { std::memset(b.data() + at + 192, 0x55, 40); },
         true},
        {"tile pool size negative",
         {tiled},
         [&](auto& b) { Poke<int32_t>(b, offsetof(GlibHeader, tilePoolSize), -128); },
         false},
        {"tile pool past the end",
         {tiled},
         [&](auto& b) { Poke<int32_t>(b, offsetof(GlibHeader, tilePoolSize), 1 << 30); },
         false},
        {"tile number past the pool",
         {tiled},
         [&](auto& b) { Poke<int32_t>(b, tiledRecord + 192 + 4, 2); },
         true},
        {"negative tile number",
         {tiled},
         [&](auto& b) { Poke<int32_t>(b, tiledRecord + 192, -1); },
         true},
        {"tile table longer than its data",
         {tiled},
         [&](auto& b) { record(b, 144, 64, tiledRecord); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Glb(c.images);
        c.damage(bytes);
        ImageLibrary library("bad.glb", bytes);
        EXPECT_EQ(library.Ok(), c.directoryOk) << library.Error();
        EXPECT_FALSE(library.LoadImage(0));
        EXPECT_FALSE(library.IsLoaded(0));
        EXPECT_FALSE(library.Error().empty());
        Canvas555 canvas;
        ASSERT_TRUE(canvas.Create(20, 20));
        library.Draw(canvas, 0, 0, 0, 0);
        library.DrawContrast(canvas, 0, 0, 0, 0);
        library.GetImagePixel(0, 0, 3, 3);
        for (int i = 0; i < 400; ++i) ASSERT_EQ(canvas.Pixels()[i], 0);
        EXPECT_EQ(RegisteredPixelBufferCount(), library.TileCount() > 0 ? 1u : 0u);
    }
}

// A name that fills its field without a terminating zero is cut, never read past.
TEST_F(ImageLibraryTest, NameWithoutTerminatingZero) {
    std::vector<uint8_t> bytes = Glb({Image("IDG_N", 1, 1)});
    std::memset(bytes.data() + kFirstRecord + 32, 'A', 112);
    ImageLibrary library("name.glb", bytes);
    ASSERT_TRUE(library.Ok());
    EXPECT_EQ(library.IndexOf(std::string(111, 'A')), 0);
    EXPECT_EQ(library.IndexOf(std::string(112, 'A')), -1);
}

// A JPEG made by another encoder (ImageMagick) reads and draws.
TEST_F(ImageLibraryTest, JpegFromAnIndependentEncoder) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const std::string path = (root_ / "pic.jpg").string();
    const std::string command =
        "convert -size 24x32 gradient:red-blue -quality 95 'jpg:" + path + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(ReadWholeFile(path, &jpeg));
    GlbImage image;
    image.name = "IDG_MAGICK";
    image.width = 24;
    image.height = 16;
    image.framesFirst = 2;  // two frames one below the other
    image.kind = kStorageJpeg;
    image.storedData = jpeg;
    ImageLibrary library("magick.glb", Glb({image}));
    ASSERT_TRUE(library.Ok());
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(24, 32));
    library.Draw(canvas, 0, 0, 0, 0);
    library.Draw(canvas, 0, 16, 0, 1);
    ASSERT_TRUE(library.IsLoaded(0)) << library.Error();
    // Red at the top, blue at the bottom.
    Pixel top = At(canvas, 12, 0), bottom = At(canvas, 12, 31);
    EXPECT_GE(top >> 10, 28);
    EXPECT_LE(top & 31, 3);
    EXPECT_GE(bottom & 31, 28);
    EXPECT_LE(bottom >> 10, 3);
    // And exactly what the data layer's decoder makes of the stream.
    std::vector<uint16_t> decoded;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeJpeg555(jpeg, &decoded, &w, &h));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 24; ++x) ASSERT_EQ(At(canvas, x, y), decoded[y * 24 + x]);
    }
}

}  // namespace
}  // namespace velmora::graphics
