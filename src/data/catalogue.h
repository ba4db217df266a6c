// A text catalogue: keys to texts, one file per language (User/lang_zh.lng, User/lang_en.lng) and
// one of the English names keyed by the Chinese ones (User/names_en.lng), built by vtool from the
// sources in content/lang/.
//
// The file, little-endian:
//
//   "VLNG"            4 bytes
//   version           u32, 1
//   count             u32, the number of entries (at most kCatalogueMaxEntries)
//   pool size         u32, the bytes of the pool (at most kCatalogueMaxPool)
//   entries           count x { key offset, key length, text offset, text length }, u32 each,
//                     offsets into the pool; sorted by key (bytes compared unsigned), no key twice
//   pool              the keys' and texts' bytes, each followed by a zero byte
//
// The whole file is kept in memory as it is: a lookup is a binary search over the entries and
// hands out a pointer into the pool, so nothing is allocated per text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

inline constexpr uint32_t kCatalogueVersion = 1;
inline constexpr uint32_t kCatalogueMaxEntries = 1u << 20;
inline constexpr uint32_t kCatalogueMaxPool = 1u << 26;

class TextCatalogue {
  public:
    // Takes the bytes of a catalogue file and checks every count, offset and length against them,
    // the zero after each key and text, and the order of the keys. False with a reason otherwise;
    // the catalogue is then empty.
    bool Load(std::vector<uint8_t> bytes, std::string* error);
    // Reads a whole file with Load's checks.
    bool LoadFile(const std::string& path, std::string* error);
    // The same for a data file of that kind and name, found as OpenDataFile finds it.
    bool LoadDataFile(int kind, const std::string& name, std::string* error);
    void Clear();

    // The text of a key, zero-terminated; nullptr when the key is not there.
    const char* Find(std::string_view key) const;
    size_t Size() const { return count_; }
    // The i-th key and text in key order, for checks and tools.
    std::string_view Key(size_t i) const;
    std::string_view Text(size_t i) const;
    // Bytes held, for the memory figures.
    size_t Bytes() const { return bytes_.capacity(); }

  private:
    uint32_t Field(size_t entry, int field) const;

    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
    const uint8_t* pool_ = nullptr;
};

// The bytes of a catalogue file of these entries (in any order). False with a reason for a key
// given twice, an empty key, a key or text holding a zero byte, or a catalogue over the limits.
bool BuildCatalogue(std::vector<std::pair<std::string, std::string>> entries,
                    std::vector<uint8_t>* out, std::string* error);

}  // namespace velmora
