// Builds the system font pair compiled into the game from GNU Unifont's hex file:
//
//   make_system_font unifont.hex OUT.cpp
//
// The Latin font takes the Unifont glyphs of the printable ASCII and Latin-1 codes (control codes
// stay blank). The Chinese font holds the GBK codes with lead bytes 0xA1 to 0xF8 and trail bytes
// 0xA1 to 0xFE, converted to Unicode with iconv; half-width Unifont glyphs are centred in the 16
// pixel cell, codes without a glyph stay blank. This tool links nothing of the game, so it can
// run before the game's libraries are compiled.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct HexGlyph {
    int width = 0;  // 8 or 16
    uint8_t rows[32] = {};
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHexFile(const std::string& path, std::map<uint32_t, HexGlyph>* glyphs) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const uint32_t code = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        const std::string bits = line.substr(colon + 1);
        HexGlyph glyph;
        if (bits.size() == 32) {
            glyph.width = 8;
        } else if (bits.size() == 64) {
            glyph.width = 16;
        } else {
            continue;
        }
        bool ok = true;
        for (size_t i = 0; i < bits.size() / 2; ++i) {
            const int hi = HexValue(bits[2 * i]), lo = HexValue(bits[2 * i + 1]);
            if (hi < 0 || lo < 0) ok = false;
            glyph.rows[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        if (ok) (*glyphs)[code] = glyph;
    }
    return true;
}

// The Unicode code point of a two-byte GBK character, or 0 when iconv has none.
uint32_t GbkToCodePoint(iconv_t cd, uint8_t lead, uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return 0;
    if (sizeof out - outLeft != 4) return 0;
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

void WriteArray(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
    out << "alignas(4) const uint8_t " << name << "[" << bytes.size() << "] = {\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        out << static_cast<int>(bytes[i]) << ',';
        if (i % 32 == 31) out << '\n';
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_system_font unifont.hex OUT.cpp\n";
        return 2;
    }
    std::map<uint32_t, HexGlyph> glyphs;
    if (!ReadHexFile(argv[1], &glyphs) || glyphs.empty()) {
        std::cerr << "make_system_font: cannot read " << argv[1] << "\n";
        return 1;
    }

    std::vector<uint8_t> latin(256 * 16, 0);
    for (int c = 0x20; c < 0x100; ++c) {
        if (c >= 0x7F && c < 0xA0) continue;
        auto it = glyphs.find(static_cast<uint32_t>(c));
        if (it == glyphs.end() || it->second.width != 8) continue;
        for (int r = 0; r < 16; ++r) latin[static_cast<size_t>(c) * 16 + r] = it->second.rows[r];
    }

    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "make_system_font: iconv has no GBK\n";
        return 1;
    }
    std::vector<uint8_t> chinese(88 * 94 * 32, 0);
    int drawn = 0;
    for (int lead = 0xA1; lead <= 0xF8; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const uint32_t code =
                GbkToCodePoint(cd, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
            auto it = code ? glyphs.find(code) : glyphs.end();
            if (it == glyphs.end()) continue;
            uint8_t* cell = &chinese[static_cast<size_t>((lead - 0xA1) * 94 + (trail - 0xA1)) * 32];
            const HexGlyph& g = it->second;
            for (int r = 0; r < 16; ++r) {
                if (g.width == 16) {
                    cell[2 * r] = g.rows[2 * r];
                    cell[2 * r + 1] = g.rows[2 * r + 1];
                } else {
                    // Centred: four pixels of margin on each side.
                    cell[2 * r] = static_cast<uint8_t>(g.rows[r] >> 4);
                    cell[2 * r + 1] = static_cast<uint8_t>(g.rows[r] << 4);
                }
            }
            ++drawn;
        }
    }
    iconv_close(cd);

    std::ofstream out(argv[2]);
    if (!out) {
        std::cerr << "make_system_font: cannot write " << argv[2] << "\n";
        return 1;
    }
    out << "// Generated by tools/sysfont/make_system_font from GNU Unifont; do not edit.\n"
        << "#include \"text/system_font_data.h\"\n\nnamespace velmora::text {\n\n";
    WriteArray(out, "kSystemLatinFont", latin);
    WriteArray(out, "kSystemChineseFont", chinese);
    out << "}  // namespace velmora::text\n";
    out.close();
    if (!out) {
        std::cerr << "make_system_font: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "make_system_font: " << drawn << " Chinese glyphs\n";
    return 0;
}
