// Shared pieces of the text tests: MIXCC fonts made in memory, a canvas with the font library
// connected, and an image source that records what the mark-up asks of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/tagged.h"
#include "graphics/canvas.h"
#include "text/font_library.h"
#include "text/mixcc_file.h"
#include "text/rich_text.h"

namespace velmora::text::test {

using graphics::Pixel;

inline constexpr Pixel kWhite555 = 0x7FFF;
inline constexpr Pixel kInk = 0x001F;  // pure blue

// A font whose every cell holds one opaque pixel at its top-left corner, so each drawn character
// leaves exactly one dot at its origin.
inline std::vector<uint8_t> MarkerFont(int width, int height,
                                       const std::vector<uint16_t>& extChars = {}) {
    MixccFontFile file;
    file.width = width;
    file.height = height;
    file.extChars = extChars;
    file.glyphs.assign(static_cast<size_t>(kMixccCells) * file.GlyphBytes(), 0);
    for (int cell = 0; cell < kMixccCells; ++cell) {
        file.glyphs[static_cast<size_t>(cell) * file.GlyphBytes()] = 0xF0;
    }
    ByteWriter out;
    std::string error;
    EXPECT_TRUE(WriteMixccFont(&out, file, &error)) << error;
    return out.Bytes();
}

// The header fields of a font file written by hand, so that values the writer refuses can be
// tried; glyph data of the declared size follows.
inline std::vector<uint8_t> RawFont(int width, int height, int extCount, int version = 100) {
    ByteWriter out;
    uint8_t codes[256] = {};
    WriteTaggedInt(&out, "MIXCCVER", version);
    WriteTaggedInt(&out, "m_FontWidth", width);
    WriteTaggedInt(&out, "m_FontHeight", height);
    WriteTaggedInt(&out, "m_ExtCharNum", extCount);
    WriteTaggedData(&out, "m_ExtChar", codes, sizeof codes);
    const int64_t glyphBytes =
        width > 0 && height > 0 ? int64_t{kMixccCells} * (width * height / 2) : 0;
    std::vector<uint8_t> glyphs(static_cast<size_t>(glyphBytes), 0);
    out.Write(glyphs.data(), glyphs.size());
    return out.Bytes();
}

// A white 555 canvas with the font library connected and empty.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFontLibrary();
        InstallCanvasFontHooks();
        SetMarkupImageSource(nullptr);
        canvas_ = std::make_unique<graphics::Canvas555>();
        ASSERT_TRUE(canvas_->Create(160, 120));
        canvas_->Clear(kWhite555);
    }
    void TearDown() override {
        canvas_.reset();
        ResetFontLibrary();
        SetMarkupImageSource(nullptr);
        ResetFatalError();
    }

    // Loads a font kept alive by the fixture.
    void Load(int slot, std::vector<uint8_t> bytes) {
        fonts_.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
        ASSERT_TRUE(LoadFontFromMemory(slot, fonts_.back()->data(), fonts_.back()->size()));
    }

    Pixel At(int x, int y) const { return canvas_->GetPixel(x, y); }

    // The canvas pixels that are not white, as (x, y) pairs in reading order.
    std::vector<std::pair<int, int>> Painted() const {
        std::vector<std::pair<int, int>> dots;
        for (int y = 0; y < canvas_->Height(); ++y) {
            for (int x = 0; x < canvas_->Width(); ++x) {
                if (At(x, y) != kWhite555) dots.emplace_back(x, y);
            }
        }
        return dots;
    }

    std::unique_ptr<graphics::Canvas555> canvas_;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> fonts_;
};

// Image libraries by file name, each with named images of fixed sizes; records every drawing.
class FakeImageSource : public MarkupImageSource {
  public:
    struct Image {
        std::string name;
        int width, height;
    };
    struct Library {
        std::vector<Image> images;
    };
    struct Drawn {
        const Library* library;
        int x, y, index, factor;
    };

    std::map<std::string, Library> libraries;
    std::vector<Drawn> drawn;

    MarkupLibrary FindLibrary(std::string_view fileName) override {
        for (auto& [name, library] : libraries) {
            if (SameNameIgnoringCase(name, std::string(fileName))) return &library;
        }
        return nullptr;
    }
    int FindImage(MarkupLibrary library, std::string_view name) override {
        const auto* lib = static_cast<const Library*>(library);
        for (size_t i = 0; i < lib->images.size(); ++i) {
            if (lib->images[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
    bool ImageSize(MarkupLibrary library, int index, int* width, int* height) override {
        const auto* lib = static_cast<const Library*>(library);
        if (index < 0 || index >= static_cast<int>(lib->images.size())) return false;
        *width = lib->images[static_cast<size_t>(index)].width;
        *height = lib->images[static_cast<size_t>(index)].height;
        return true;
    }
    void DrawImage(MarkupLibrary library, graphics::Canvas&, int x, int y, int index,
                   int factor) override {
        drawn.push_back({static_cast<const Library*>(library), x, y, index, factor});
    }

  private:
    static bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace velmora::text::test
