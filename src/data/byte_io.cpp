/*
 * Implements the bounded byte readers and writers. ByteSource builds exact little-endian reads on
 * a subclass's Read, Tell, Seek and Size, and ByteSink builds little-endian writes on Write.
 * ByteReader walks memory, ByteWriter appends to a vector, and DataFile wraps a stdio stream over
 * a regular file while tracking position and size itself. ReadWholeFile opens a file, checks its
 * size against a limit and reads all of it.
 */
#include "data/byte_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files.h"

namespace velmora {

bool ByteSource::ReadExact(void* out, size_t n) {
    if (n == 0) return true;
    // Checking Remaining first means a request past the end fails without reading; the seek back
    // covers a Read that still comes up short.
    if (Remaining() < static_cast<int64_t>(n)) return false;
    int64_t start = Tell();
    if (Read(out, n) != n) {
        Seek(start);
        return false;
    }
    return true;
}

bool ByteSource::Skip(int64_t n) {
    if (n < 0 || n > Remaining()) return false;
    return Seek(Tell() + n);
}

bool ByteSource::ReadU32(uint32_t* out) {
    uint8_t b[4];
    if (!ReadExact(b, 4)) return false;
    *out = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
}

bool ByteSource::ReadI32(int32_t* out) {
    uint32_t v;
    if (!ReadU32(&v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ByteSource::ReadU16(uint16_t* out) {
    uint8_t b[2];
    if (!ReadExact(b, 2)) return false;
    *out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ByteSink::WriteU16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return Write(b, 2);
}

bool ByteSink::WriteU32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return Write(b, 4);
}

bool ByteSink::WriteI32(int32_t v) {
    return WriteU32(static_cast<uint32_t>(v));
}

size_t ByteReader::Read(void* out, size_t n) {
    // Reads are clamped to what is left, so a request past the end returns fewer bytes and never
    // copies beyond size_.
    size_t left = size_ - pos_;
    if (n > left) n = left;
    if (n > 0) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return n;
}

bool ByteReader::Seek(int64_t position) {
    // A position equal to size_ is allowed: it is the end, where Read returns 0.
    if (position < 0 || position > static_cast<int64_t>(size_)) return false;
    pos_ = static_cast<size_t>(position);
    return true;
}

bool ByteWriter::Write(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return true;
}

DataFile::~DataFile() {
    Close();
}

bool DataFile::Open(const std::string& path, OpenMode mode) {
    Close();
    // Only regular files, opened so that a FIFO or a device never blocks the game: a folder, a
    // FIFO or a device is not a data file. A write truncates only once the file is known regular.
    const int flags = mode == OpenMode::kRead    ? O_RDONLY
                      : mode == OpenMode::kWrite ? O_WRONLY | O_CREAT
                                                 : O_RDWR;
    const int fd = platform::OpenRegularFile(path, flags, nullptr);
    if (fd < 0) return false;
    if (mode == OpenMode::kWrite && ftruncate(fd, 0) != 0) {
        close(fd);
        return false;
    }
    const char* how = mode == OpenMode::kRead ? "rb" : mode == OpenMode::kWrite ? "wb" : "r+b";
    file_ = fdopen(fd, how);
    // Until fdopen succeeds the descriptor is closed by hand; after that, Close closes the stream
    // and its descriptor together.
    if (!file_) {
        close(fd);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        Close();
        return false;
    }
    path_ = path;
    pos_ = 0;
    // From here on size_ and pos_ are kept in the object, so Tell, Size and Seek's bound check
    // need no system call.
    size_ = st.st_size;
    return true;
}

void DataFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
    pos_ = size_ = 0;
    lastWasRead_ = lastWasWrite_ = false;
}

size_t DataFile::Read(void* out, size_t n) {
    if (!file_ || n == 0) return 0;
    // The C library wants a positioning call between a write and a read.
    if (lastWasWrite_) std::fseek(file_, 0, SEEK_CUR);
    lastWasWrite_ = false;
    lastWasRead_ = true;
    size_t got = std::fread(out, 1, n, file_);
    pos_ += static_cast<int64_t>(got);
    return got;
}

bool DataFile::Write(const void* data, size_t n) {
    if (!file_) return false;
    if (n == 0) return true;
    if (lastWasRead_) std::fseek(file_, 0, SEEK_CUR);
    lastWasRead_ = false;
    lastWasWrite_ = true;
    size_t put = std::fwrite(data, 1, n, file_);
    pos_ += static_cast<int64_t>(put);
    // Writing past the end grows the tracked size, so Seek can then move up to the new end.
    if (pos_ > size_) size_ = pos_;
    return put == n;
}

int64_t DataFile::Tell() const {
    return pos_;
}

bool DataFile::Seek(int64_t position) {
    if (!file_ || position < 0 || position > Size()) return false;
    lastWasRead_ = lastWasWrite_ = false;
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return false;
    pos_ = position;
    return true;
}

int64_t DataFile::Size() const {
    return size_;
}

bool DataFile::Flush() {
    return file_ && std::fflush(file_) == 0;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxSize) {
    DataFile f;
    if (!f.Open(path, OpenMode::kRead)) return false;
    int64_t size = f.Size();
    // The size is checked before resizing, so an oversized file is refused without allocating.
    if (size < 0 || static_cast<uint64_t>(size) > maxSize) return false;
    out->resize(static_cast<size_t>(size));
    // An empty file succeeds with an empty vector and no read.
    return size == 0 || f.Read(out->data(), out->size()) == out->size();
}

}  // namespace velmora
