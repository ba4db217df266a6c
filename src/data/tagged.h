// The tagged field encoding shared by the game's binary files (tables, interface maps, fonts,
// lineups, the world file and save games). A stream is a sequence of fields, each starting with an
// ASCII tag that names it; integers are 4-byte little-endian:
//
//   integer  "i" key "=" value
//   data     "d" key "=" length bytes "datacheck"
//   packed   "pk" key "=" method parameter length bytes "check"
//
// Readers work on any ByteSource (a file or a cursor in memory). When the tag does not match, the
// source is left where it was so that the caller can try another field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/byte_io.h"

namespace velmora {

// Packed methods.
inline constexpr int kPackLzw = 1;   // parameter 8: LZW, unpacks to bytes
inline constexpr int kPackJpeg = 2;  // a JPEG stream, unpacks to 5-5-5 pixels, top row first
inline constexpr int kPackLzwParameter = 8;

// Lengths above this are refused by every reader, whatever the file claims.
inline constexpr int64_t kMaxFieldLength = int64_t{1} << 30;

// --- progress (process-wide)

using ProgressCallback = std::function<void(int64_t done, int64_t total)>;

// Every successful read adds the field's size to the done count and calls callback(done, total).
void BeginReadProgress(int64_t total, ProgressCallback callback);
void EndReadProgress();
// Writing: calls with no sink add the field's size to the write total; calls with a sink add it
// to the written count and call the callback. ResetWriteProgress clears both counts.
void ResetWriteProgress();
void BeginWriteProgress(ProgressCallback callback);
void EndWriteProgress();
int64_t WriteProgressTotal();
int64_t WriteProgressDone();

// --- writing. With out == nullptr only the write total grows.

bool WriteTaggedInt(ByteSink* out, std::string_view key, int32_t value);
bool WriteTaggedData(ByteSink* out, std::string_view key, const void* bytes, size_t length);
// Writes already packed bytes with their method and parameter.
bool WriteTaggedPacked(ByteSink* out, std::string_view key, int method, int parameter,
                       const void* packed, size_t length);
// Packs bytes with LZW and writes them as a packed field.
bool WriteTaggedLzw(ByteSink* out, std::string_view key, const void* bytes, size_t length);

// The size a field takes in the stream.
size_t TaggedIntSize(std::string_view key);
size_t TaggedDataSize(std::string_view key, size_t length);
size_t TaggedPackedSize(std::string_view key, size_t length);

// --- reading

// Reads the integer field of this key. On a tag mismatch (or too few bytes) *value = 0, the
// position is restored and the result is false.
bool ReadTaggedInt(ByteSource& in, std::string_view key, int32_t* value);

// Reads the data field of this key into buffer: a shorter block fills the start of the
// zero-filled buffer, a longer one fills it and the rest is skipped. Fails on a tag mismatch
// (position restored), a block that is not all there, or a wrong "datacheck" (position after the
// block).
bool ReadTaggedData(ByteSource& in, std::string_view key, void* buffer, size_t size);
// The same for a block of any length, which is read whole (up to maxLength).
bool ReadTaggedDataVector(ByteSource& in, std::string_view key, std::vector<uint8_t>* bytes,
                          size_t maxLength = kMaxFieldLength);

// Reads the packed field of this key and unpacks it into output, which holds expectedSize bytes.
// The unpacked data may not exceed expectedSize; *produced (if given) tells how much it filled.
// Fails on a tag mismatch (position restored), an unknown method, damaged packed data or a wrong
// "check".
bool ReadTaggedPacked(ByteSource& in, std::string_view key, void* output, size_t expectedSize,
                      size_t* produced = nullptr);

// The length of the block stored by the data or packed field of this key at the reading position,
// or -1 when no such field starts there; the position is kept. *packed (if given) tells which of
// the two it is. Lets a reader check a size it was told against what the file really holds before
// it allocates anything.
int64_t PeekTaggedLength(ByteSource& in, std::string_view key, bool* packed = nullptr);

// Unpacks the bytes of a packed field. For JPEG the output receives 5-5-5 pixels.
bool UnpackField(int method, int parameter, const uint8_t* packed, size_t length, void* output,
                 size_t expectedSize, size_t* produced, std::string* error = nullptr);

// --- scanning a stream whose keys are not known in advance (for tools)

struct TaggedField {
    enum Kind { kInt, kData, kPacked, kCell };
    Kind kind = kInt;
    int64_t offset = 0;          // where the field starts
    std::string key;             // empty for a table cell
    int32_t value = 0;           // integer fields
    int method = 0;              // packed fields
    int parameter = 0;           // packed fields
    std::vector<uint8_t> bytes;  // data, packed data, or the text of a cell
    bool checkOk = true;         // the closing "datacheck" / "check" was there
};

// Reads the next field, whatever its key: an integer, data or packed field, or a table cell
// "DAT(...)". Keys are at most 64 characters of printable ASCII. False (position restored) when
// the bytes there are none of these, with a reason in *error.
bool ScanTaggedField(ByteSource& in, TaggedField* field, std::string* error);

}  // namespace velmora
