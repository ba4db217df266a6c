/*
 * Reads and writes tagged fields. Each starts with a tag made of a kind prefix ("i", "d" or "pk"),
 * the key and "=". The body follows: a 32-bit integer; a length, its bytes and "datacheck"; or
 * method, parameter, length, bytes and "check". Readers put the position back when a tag does not
 * match or a length is bad, so a caller can try another key or kind, and ScanTaggedField walks
 * fields whose keys are not known. Progress lives in the data tree: a write pass with a null sink
 * only adds up the total, and a later real pass counts bytes done against it.
 */
#include "data/tagged.h"

#include <cstring>

#include "data/data_tree.h"
#include "data/gda.h"
#include "data/jpeg.h"
#include "data/lzw.h"

namespace velmora {

namespace {

using Progress = DataTree::Progress;

Progress& Prog() {
    return TheDataTree().progress;
}

// Adds the whole field size, tag and check included, then reports done against total.
void ReadDone(size_t fieldSize) {
    Progress& p = Prog();
    p.readDone += static_cast<int64_t>(fieldSize);
    if (p.readCallback) p.readCallback(p.readDone, p.readTotal);
}

// Accounts for a field about to be written; false when there is nothing to write to.
bool CountWrite(ByteSink* out, size_t fieldSize) {
    // A null sink means a counting pass: the size goes to writeTotal, and the caller returns true
    // without writing.
    Progress& p = Prog();
    if (!out) {
        p.writeTotal += static_cast<int64_t>(fieldSize);
        return false;
    }
    return true;
}

void WriteDone(size_t fieldSize) {
    Progress& p = Prog();
    p.writeDone += static_cast<int64_t>(fieldSize);
    if (p.writeCallback) p.writeCallback(p.writeDone, p.writeTotal);
}

// Matches the tag prefix + key + "=" at the position; restores the position on a mismatch.
bool MatchTag(ByteSource& in, std::string_view prefix, std::string_view key) {
    std::string tag;
    tag.reserve(prefix.size() + key.size() + 1);
    tag.append(prefix).append(key).push_back('=');
    char buffer[128];
    std::string heap;
    char* got = buffer;
    // Tags longer than 128 bytes are compared in a heap buffer instead of the stack one.
    if (tag.size() > sizeof(buffer)) {
        heap.resize(tag.size());
        got = heap.data();
    }
    int64_t start = in.Tell();
    if (!in.ReadExact(got, tag.size())) return false;
    if (std::memcmp(got, tag.data(), tag.size()) != 0) {
        in.Seek(start);
        return false;
    }
    return true;
}

// Reads `expected` and compares; the position stays after what was read.
bool ReadCheck(ByteSource& in, const char* expected) {
    size_t n = std::strlen(expected);
    // Every expected text used here is at most 9 bytes, within got.
    char got[16];
    size_t read = in.Read(got, n);
    return read == n && std::memcmp(got, expected, n) == 0;
}

std::string Tag(std::string_view prefix, std::string_view key) {
    std::string tag(prefix);
    tag.append(key).push_back('=');
    return tag;
}

}  // namespace

// Resets the done count so that each read pass starts from zero against its total.
void BeginReadProgress(int64_t total, ProgressCallback callback) {
    Progress& p = Prog();
    p.readTotal = total;
    p.readDone = 0;
    p.readCallback = std::move(callback);
}

void EndReadProgress() {
    Progress& p = Prog();
    p.readTotal = p.readDone = 0;
    p.readCallback = nullptr;
}

void ResetWriteProgress() {
    Progress& p = Prog();
    p.writeTotal = p.writeDone = 0;
}

// Write totals are kept here, since a counting pass has already added them to writeTotal.
void BeginWriteProgress(ProgressCallback callback) {
    Prog().writeCallback = std::move(callback);
}

void EndWriteProgress() {
    Progress& p = Prog();
    p.writeCallback = nullptr;
    p.writeTotal = p.writeDone = 0;
}

int64_t WriteProgressTotal() {
    return Prog().writeTotal;
}
int64_t WriteProgressDone() {
    return Prog().writeDone;
}

// "i", "=" and four bytes: key "gold" gives 4 + 2 + 4 = 10.
size_t TaggedIntSize(std::string_view key) {
    return key.size() + 2 + 4;
}
// "d", "=", a four-byte length and "datacheck" add 15, so key "map" with 100 bytes gives 3 + 100 +
// 15 = 118.
size_t TaggedDataSize(std::string_view key, size_t length) {
    return key.size() + length + 15;
}
// "pk", "=", method, parameter, a four-byte length and "check" add 2 + 1 + 1 + 1 + 4 + 5 = 14.
size_t TaggedPackedSize(std::string_view key, size_t length) {
    return key.size() + length + 14;
}

bool WriteTaggedInt(ByteSink* out, std::string_view key, int32_t value) {
    size_t size = TaggedIntSize(key);
    // On a null sink the size was only counted and the call succeeds; otherwise the size counts as
    // done only when every write succeeded.
    if (!CountWrite(out, size)) return out == nullptr;
    bool ok = out->WriteText(Tag("i", key)) && out->WriteI32(value);
    if (ok) WriteDone(size);
    return ok;
}

bool WriteTaggedData(ByteSink* out, std::string_view key, const void* bytes, size_t length) {
    // The length is stored as a signed 32-bit value, so longer blocks are refused before anything
    // is counted.
    if (static_cast<uint64_t>(length) > static_cast<uint64_t>(INT32_MAX)) return false;
    size_t size = TaggedDataSize(key, length);
    if (!CountWrite(out, size)) return out == nullptr;
    bool ok = out->WriteText(Tag("d", key)) && out->WriteI32(static_cast<int32_t>(length)) &&
              out->Write(bytes, length) && out->Write("datacheck", 9);
    if (ok) WriteDone(size);
    return ok;
}

bool WriteTaggedPacked(ByteSink* out, std::string_view key, int method, int parameter,
                       const void* packed, size_t length) {
    if (static_cast<uint64_t>(length) > static_cast<uint64_t>(INT32_MAX)) return false;
    size_t size = TaggedPackedSize(key, length);
    if (!CountWrite(out, size)) return out == nullptr;
    bool ok = out->WriteText(Tag("pk", key)) && out->WriteU8(static_cast<uint8_t>(method)) &&
              out->WriteU8(static_cast<uint8_t>(parameter)) &&
              out->WriteI32(static_cast<int32_t>(length)) && out->Write(packed, length) &&
              out->Write("check", 5);
    if (ok) WriteDone(size);
    return ok;
}

bool WriteTaggedLzw(ByteSink* out, std::string_view key, const void* bytes, size_t length) {
    // Packing happens before counting, so the counting pass and the writing pass both count the
    // packed size.
    std::vector<uint8_t> packed =
        LzwPack(std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), length));
    return WriteTaggedPacked(out, key, kPackLzw, kPackLzwParameter, packed.data(), packed.size());
}

bool ReadTaggedInt(ByteSource& in, std::string_view key, int32_t* value) {
    *value = 0;
    int64_t start = in.Tell();
    if (!MatchTag(in, "i", key)) return false;
    int32_t v;
    if (!in.ReadI32(&v)) {
        in.Seek(start);
        return false;
    }
    *value = v;
    ReadDone(TaggedIntSize(key));
    return true;
}

namespace {

// Reads "d" key "=" and the length, checking that the block and its check are all there.
bool ReadDataHeader(ByteSource& in, std::string_view key, int64_t start, int32_t* length) {
    if (!MatchTag(in, "d", key)) return false;
    // The remaining bytes must hold the block and the nine bytes of "datacheck" before anything is
    // read, so a cut-off file fails here with the position restored.
    if (!in.ReadI32(length) || *length < 0 || *length > kMaxFieldLength ||
        in.Remaining() < int64_t{*length} + 9) {
        in.Seek(start);
        return false;
    }
    return true;
}

}  // namespace

bool ReadTaggedData(ByteSource& in, std::string_view key, void* buffer, size_t size) {
    int64_t start = in.Tell();
    int32_t length;
    if (!ReadDataHeader(in, key, start, &length)) return false;
    size_t l = static_cast<size_t>(length);
    // With a buffer of 10 and a stored length of 6, bytes 6 to 9 are zeroed and 6 are read. With a
    // stored length of 14, 10 are read and 4 skipped.
    if (l < size) std::memset(static_cast<uint8_t*>(buffer) + l, 0, size - l);
    size_t take = l < size ? l : size;
    if (!in.ReadExact(buffer, take) || !in.Skip(static_cast<int64_t>(l - take))) {
        in.Seek(start);
        return false;
    }
    if (!ReadCheck(in, "datacheck")) return false;
    ReadDone(TaggedDataSize(key, l));
    return true;
}

bool ReadTaggedDataVector(ByteSource& in, std::string_view key, std::vector<uint8_t>* bytes,
                          size_t maxLength) {
    int64_t start = in.Tell();
    int32_t length;
    if (!ReadDataHeader(in, key, start, &length)) return false;
    // A block larger than maxLength is refused with the position back at the tag, before the
    // vector grows.
    if (static_cast<size_t>(length) > maxLength) {
        in.Seek(start);
        return false;
    }
    bytes->resize(static_cast<size_t>(length));
    if (!in.ReadExact(bytes->data(), bytes->size())) {
        in.Seek(start);
        return false;
    }
    if (!ReadCheck(in, "datacheck")) return false;
    ReadDone(TaggedDataSize(key, bytes->size()));
    return true;
}

int64_t PeekTaggedLength(ByteSource& in, std::string_view key, bool* packed) {
    const int64_t start = in.Tell();
    int64_t length = -1;
    int32_t stored = 0;
    uint8_t method = 0, parameter = 0;
    // Tries a data tag, then a packed tag. The result is -1 when neither matched, or when the
    // length could not be read or was negative, and *packed is left as it was when neither tag
    // matched.
    if (MatchTag(in, "d", key)) {
        if (in.ReadI32(&stored) && stored >= 0) length = stored;
        if (packed) *packed = false;
    } else if (MatchTag(in, "pk", key)) {
        if (in.ReadU8(&method) && in.ReadU8(&parameter) && in.ReadI32(&stored) && stored >= 0) {
            length = stored;
        }
        if (packed) *packed = true;
    }
    // The position is always put back, so the caller can then read the field with the matching
    // reader.
    in.Seek(start);
    return length;
}

bool UnpackField(int method, int parameter, const uint8_t* packed, size_t length, void* output,
                 size_t expectedSize, size_t* produced, std::string* error) {
    size_t made = 0;
    if (produced) *produced = 0;
    // LZW writes straight into output and never past expectedSize; less output than expected is
    // allowed and shows in *produced.
    if (method == kPackLzw && parameter == kPackLzwParameter) {
        LzwResult r =
            LzwUnpack(std::span<const uint8_t>(packed, length),
                      std::span<uint8_t>(static_cast<uint8_t*>(output), expectedSize), &made);
        if (r != LzwResult::kOk) {
            if (error) *error = LzwResultText(r);
            return false;
        }
    } else if (method == kPackJpeg) {
        std::vector<uint16_t> pixels;
        int w = 0, h = 0;
        if (!DecodeJpeg555(std::span<const uint8_t>(packed, length), &pixels, &w, &h, error)) {
            return false;
        }
        // Pixels are 16-bit and stored low byte first, so a 320 by 200 picture needs 128,000 bytes
        // of expectedSize.
        made = pixels.size() * 2;
        if (made > expectedSize) {
            if (error) *error = "JPEG picture larger than expected";
            return false;
        }
        uint8_t* out = static_cast<uint8_t*>(output);
        for (size_t i = 0; i < pixels.size(); ++i) {
            out[2 * i] = static_cast<uint8_t>(pixels[i]);
            out[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        }
    } else {
        if (error) *error = "unknown packing method";
        return false;
    }
    if (produced) *produced = made;
    return true;
}

bool ReadTaggedPacked(ByteSource& in, std::string_view key, void* output, size_t expectedSize,
                      size_t* produced) {
    if (produced) *produced = 0;
    int64_t start = in.Tell();
    if (!MatchTag(in, "pk", key)) return false;
    uint8_t method, parameter;
    int32_t length;
    if (!in.ReadU8(&method) || !in.ReadU8(&parameter) || !in.ReadI32(&length) || length < 0 ||
        length > kMaxFieldLength || in.Remaining() < int64_t{length} + 5) {
        in.Seek(start);
        return false;
    }
    const uint8_t* packed;
    std::vector<uint8_t> copy;
    // Any other source copies the packed bytes into a local vector first.
    ByteReader* memory = dynamic_cast<ByteReader*>(&in);
    if (memory) {
        packed = memory->Current();  // no copy needed: the bytes are already in memory
        memory->Skip(length);
    } else {
        copy.resize(static_cast<size_t>(length));
        if (!in.ReadExact(copy.data(), copy.size())) {
            in.Seek(start);
            return false;
        }
        packed = copy.data();
    }
    // A failed unpack puts the position back at the tag, though output may already hold part of
    // the unpacked bytes.
    if (!UnpackField(method, parameter, packed, static_cast<size_t>(length), output, expectedSize,
                     produced)) {
        in.Seek(start);
        return false;
    }
    if (!ReadCheck(in, "check")) return false;
    ReadDone(TaggedPackedSize(key, static_cast<size_t>(length)));
    return true;
}

bool ScanTaggedField(ByteSource& in, TaggedField* field, std::string* error) {
    *field = TaggedField();
    int64_t start = in.Tell();
    field->offset = start;
    auto fail = [&](const std::string& why) {
        in.Seek(start);
        if (error) *error = why;
        return false;
    };
    // The first four bytes are read only to peek at the kind; the position goes back at once.
    char head[4];
    size_t got = in.Read(head, 4);
    in.Seek(start);
    // A table cell starting "DAT(" is read whole by ReadGdaCell, and its text is kept as the
    // field's bytes.
    if (got >= 4 && std::memcmp(head, "DAT(", 4) == 0) {
        field->kind = TaggedField::kCell;
        std::string text;
        if (!ReadGdaCell(in, &text, kMaxFieldLength, nullptr)) {
            return fail("table cell without its closing bracket");
        }
        field->bytes.assign(text.begin(), text.end());
        return true;
    }
    size_t prefix = 0;
    if (got >= 1 && head[0] == 'i') {
        field->kind = TaggedField::kInt;
        prefix = 1;
    } else if (got >= 1 && head[0] == 'd') {
        field->kind = TaggedField::kData;
        prefix = 1;
    } else if (got >= 2 && head[0] == 'p' && head[1] == 'k') {
        field->kind = TaggedField::kPacked;
        prefix = 2;
    } else {
        return fail(got == 0 ? "end of data" : "no field starts here");
    }
    in.Skip(static_cast<int64_t>(prefix));
    for (;;) {
        uint8_t c;
        if (!in.ReadU8(&c)) return fail("field tag runs past the end");
        if (c == '=') break;
        // Keys are printable ASCII of at most 64 characters; anything else means the bytes are not
        // a tag.
        if (c < 0x20 || c > 0x7E || field->key.size() >= 64) return fail("no field tag here");
        field->key.push_back(static_cast<char>(c));
    }
    if (field->key.empty()) return fail("field tag with an empty key");
    // Goes back to the start so that the kind's own reader matches the whole tag again.
    in.Seek(start);
    switch (field->kind) {
        case TaggedField::kInt:
            if (!ReadTaggedInt(in, field->key, &field->value)) {
                return fail("integer field runs past the end");
            }
            return true;
        case TaggedField::kData: {
            int32_t length;
            if (!ReadDataHeader(in, field->key, start, &length)) {
                return fail("data field with a bad length or runs past the end");
            }
            field->bytes.resize(static_cast<size_t>(length));
            in.ReadExact(field->bytes.data(), field->bytes.size());
            // A wrong check does not fail the scan; checkOk records it so that the caller can
            // decide.
            field->checkOk = ReadCheck(in, "datacheck");
            return true;
        }
        case TaggedField::kPacked: {
            // The tag is skipped by its known size, prefix plus key plus "=": for key "map" that
            // is 2 + 3 + 1 = 6 bytes.
            in.Skip(static_cast<int64_t>(prefix + field->key.size() + 1));
            uint8_t method, parameter;
            int32_t length;
            if (!in.ReadU8(&method) || !in.ReadU8(&parameter) || !in.ReadI32(&length) ||
                length < 0 || length > kMaxFieldLength || in.Remaining() < int64_t{length} + 5) {
                return fail("packed field with a bad length or runs past the end");
            }
            field->method = method;
            field->parameter = parameter;
            field->bytes.resize(static_cast<size_t>(length));
            in.ReadExact(field->bytes.data(), field->bytes.size());
            field->checkOk = ReadCheck(in, "check");
            return true;
        }
        case TaggedField::kCell:
            break;
    }
    return fail("no field starts here");
}

}  // namespace velmora
