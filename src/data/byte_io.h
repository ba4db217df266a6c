// Bounded byte input and output. Every reader of the game's files works through a ByteSource: a
// memory cursor (ByteReader) or an open file (DataFile). Reads past the end fail cleanly and never
// touch memory outside the bytes that are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Something to read bytes from, with a position that can be saved and restored.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes; returns how many were read (fewer only at the end).
    virtual size_t Read(void* out, size_t n) = 0;
    virtual int64_t Tell() const = 0;
    // Moves to an absolute position between 0 and Size(); false otherwise (the position stays).
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Size() const = 0;

    int64_t Remaining() const { return Size() - Tell(); }
    // All n bytes or nothing: on a short read the position is restored and false returned.
    bool ReadExact(void* out, size_t n);
    bool Skip(int64_t n);
    bool ReadU8(uint8_t* out) { return ReadExact(out, 1); }
    bool ReadI32(int32_t* out);
    bool ReadU32(uint32_t* out);
    bool ReadU16(uint16_t* out);
};

// Something to write bytes to.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual bool Write(const void* data, size_t n) = 0;

    bool WriteU8(uint8_t v) { return Write(&v, 1); }
    bool WriteU16(uint16_t v);
    bool WriteI32(int32_t v);
    bool WriteU32(uint32_t v);
    bool WriteText(const std::string& text) { return Write(text.data(), text.size()); }
};

// A read cursor over bytes in memory; the bytes must outlive the reader.
class ByteReader : public ByteSource {
  public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t Read(void* out, size_t n) override;
    int64_t Tell() const override { return static_cast<int64_t>(pos_); }
    bool Seek(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(size_); }

    const uint8_t* Data() const { return data_; }
    // The bytes from the position on.
    const uint8_t* Current() const { return data_ + pos_; }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// A write sink that appends to a byte vector.
class ByteWriter : public ByteSink {
  public:
    bool Write(const void* data, size_t n) override;
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

enum class OpenMode {
    kRead,       // existing file, read only
    kWrite,      // created or emptied, write only
    kReadWrite,  // existing file, read and write
};

// An open file on disk. Closed by the destructor.
class DataFile : public ByteSource, public ByteSink {
  public:
    DataFile() = default;
    ~DataFile() override;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Opens exactly this path (no lookup); see OpenDataFile for the game's search.
    bool Open(const std::string& path, OpenMode mode);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

    size_t Read(void* out, size_t n) override;
    int64_t Tell() const override;
    bool Seek(int64_t position) override;
    int64_t Size() const override;
    bool Write(const void* data, size_t n) override;
    bool Flush();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int64_t pos_ = 0;  // kept here so that Tell and Remaining need no system call
    int64_t size_ = 0;
    bool lastWasWrite_ = false;
    bool lastWasRead_ = false;
};

// Reads a whole file into memory. maxSize guards against reading something unexpectedly huge.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out,
                   size_t maxSize = size_t{1} << 30);

}  // namespace velmora
