/*
 * Reads, checks, searches and writes the text catalogue format. Load checks a whole file's bytes
 * before taking ownership of them: the header, the limits, the exact size, each entry's spans and
 * zeros, and the key order. After that, Find, Key and Text index the pool with no further checks.
 * LoadFile and LoadDataFile only fetch the bytes under a size cap and pass them to Load.
 * BuildCatalogue produces the same layout from key and text pairs.
 */
#include "data/catalogue.h"

#include <algorithm>
#include <cstring>

#include "data/byte_io.h"
#include "data/paths.h"

namespace velmora {

namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = 16;
// 16 + 2^20 x 16 + 2^26 = 83886096 bytes, the largest file the header's limits allow; reads are
// capped there.
constexpr size_t kMaxFileBytes =
    kHeaderBytes + size_t{kCatalogueMaxEntries} * kEntryBytes + kCatalogueMaxPool;

uint32_t GetU32(const uint8_t* p) {
    // The top byte is cast first so that shifting it by 24 happens in unsigned arithmetic.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Refuse(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

std::string_view View(const uint8_t* pool, uint32_t offset, uint32_t length) {
    return {reinterpret_cast<const char*>(pool) + offset, length};
}

}  // namespace

void TextCatalogue::Clear() {
    bytes_.clear();
    // shrink_to_fit releases the memory, so Bytes(), which reports capacity, drops after a clear.
    bytes_.shrink_to_fit();
    count_ = 0;
    pool_ = nullptr;
}

uint32_t TextCatalogue::Field(size_t entry, int field) const {
    return GetU32(bytes_.data() + kHeaderBytes + entry * kEntryBytes + 4 * field);
}

bool TextCatalogue::Load(std::vector<uint8_t> bytes, std::string* error) {
    // Clearing first means every refusal below leaves the catalogue empty.
    Clear();
    if (bytes.size() < kHeaderBytes) return Refuse(error, "shorter than its header");
    if (std::memcmp(bytes.data(), "VLNG", 4) != 0) return Refuse(error, "not a text catalogue");
    if (GetU32(bytes.data() + 4) != kCatalogueVersion) return Refuse(error, "unknown version");
    const uint32_t count = GetU32(bytes.data() + 8);
    const uint32_t poolSize = GetU32(bytes.data() + 12);
    if (count > kCatalogueMaxEntries) return Refuse(error, "too many entries");
    if (poolSize > kCatalogueMaxPool) return Refuse(error, "pool too large");
    // Computed in 64 bits so that a large count cannot wrap. Example: count 2 and pool size 10
    // give a pool start of 48, so the file must be exactly 58 bytes.
    const uint64_t poolStart = kHeaderBytes + uint64_t{count} * kEntryBytes;
    if (poolStart + poolSize != bytes.size()) {
        return Refuse(error, "the entries and the pool do not fill the file exactly");
    }
    const uint8_t* pool = bytes.data() + poolStart;
    std::string_view previous;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + kHeaderBytes + i * kEntryBytes;
        const uint32_t fields[4] = {GetU32(e), GetU32(e + 4), GetU32(e + 8), GetU32(e + 12)};
        // Fields 0 and 1 are the key's offset and length, fields 2 and 3 the text's. Offset plus
        // length must index a zero inside the pool, so the terminating zero is always readable.
        for (int k = 0; k < 4; k += 2) {
            // The span and the zero after it lie inside the pool.
            if (uint64_t{fields[k]} + fields[k + 1] >= poolSize || pool[fields[k] + fields[k + 1]])
                return Refuse(error, "an entry points outside the pool or lacks its zero");
            // Texts are handed out as C strings: a zero inside one would cut it short.
            if (std::memchr(pool + fields[k], 0, fields[k + 1]))
                return Refuse(error, "a key or text holds a zero");
        }
        const std::string_view key = View(pool, fields[0], fields[1]);
        if (key.empty()) return Refuse(error, "an empty key");
        // Find's binary search needs strictly increasing keys, and a repeated key fails here too.
        // string_view compares bytes as unsigned, the same order std::sort gives strings in
        // BuildCatalogue.
        if (i > 0 && !(previous < key)) return Refuse(error, "keys out of order or repeated");
        previous = key;
    }
    // The bytes are taken only after every entry has passed, and pool_ is computed from the
    // vector's own buffer after the move.
    bytes_ = std::move(bytes);
    count_ = count;
    pool_ = bytes_.data() + poolStart;
    return true;
}

bool TextCatalogue::LoadFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxFileBytes)) {
        Clear();
        return Refuse(error, "cannot be read");
    }
    return Load(std::move(bytes), error);
}

bool TextCatalogue::LoadDataFile(int kind, const std::string& name, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(kind, name, &bytes, kMaxFileBytes)) {
        Clear();
        return Refuse(error, "cannot be read");
    }
    return Load(std::move(bytes), error);
}

std::string_view TextCatalogue::Key(size_t i) const {
    return i < count_ ? View(pool_, Field(i, 0), Field(i, 1)) : std::string_view();
}

std::string_view TextCatalogue::Text(size_t i) const {
    return i < count_ ? View(pool_, Field(i, 2), Field(i, 3)) : std::string_view();
}

const char* TextCatalogue::Find(std::string_view key) const {
    size_t low = 0, high = count_;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const std::string_view k = Key(mid);
        // Load checked the zero after each text, so this pool pointer is a complete C string.
        if (k == key) return reinterpret_cast<const char*>(pool_) + Field(mid, 2);
        if (k < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

bool BuildCatalogue(std::vector<std::pair<std::string, std::string>> entries,
                    std::vector<uint8_t>* out, std::string* error) {
    // Sorting puts equal keys next to each other, so a duplicate is caught against the previous
    // entry. Example: ("b","x") and ("a","yz") give the pool "a\0yz\0b\0x\0", fields (0,1,2,2) and
    // (5,1,7,1), and pool size 9.
    std::sort(entries.begin(), entries.end());
    std::vector<uint8_t> pool;
    std::vector<uint32_t> fields;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, text] = entries[i];
        if (key.empty()) return Refuse(error, "an empty key");
        if (i > 0 && entries[i - 1].first == key) {
            if (error) *error = "the key " + key + " is given twice";
            return false;
        }
        for (const std::string* s : {&key, &text}) {
            if (s->find('\0') != std::string::npos) return Refuse(error, "a zero byte in a text");
            fields.push_back(static_cast<uint32_t>(pool.size()));
            fields.push_back(static_cast<uint32_t>(s->size()));
            for (char c : *s) pool.push_back(static_cast<uint8_t>(c));
            pool.push_back(0);
            if (pool.size() > kCatalogueMaxPool) return Refuse(error, "pool too large");
        }
    }
    // The entry limit is checked after the loop, while the pool limit is checked as the pool
    // grows.
    if (entries.size() > kCatalogueMaxEntries) return Refuse(error, "too many entries");
    out->clear();
    for (char c : {'V', 'L', 'N', 'G'}) out->push_back(static_cast<uint8_t>(c));
    PutU32(out, kCatalogueVersion);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, static_cast<uint32_t>(pool.size()));
    for (uint32_t f : fields) PutU32(out, f);
    const size_t poolStart = out->size();
    out->resize(poolStart + pool.size());
    if (!pool.empty()) std::memcpy(out->data() + poolStart, pool.data(), pool.size());
    return true;
}

}  // namespace velmora
