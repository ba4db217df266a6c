/*
 * Decodes JPEG streams held in memory into 5-5-5 pixels and encodes such pixels back, with libjpeg
 * doing the work. DecodeJpeg555 splices the standard Huffman segment in before the first scan when
 * no table comes before it. It caps the pixel limit and runs a DecodeJob through Decode, which
 * installs the error manager and recovery point before calling DecodeWork. EncodeJpeg555 checks
 * the sizes and runs an EncodeJob through Encode and EncodeWork in the same way. Decode and Encode
 * destroy the libjpeg object and free the row buffer on every path, after success, an early return
 * or a jump. The pixel or output buffer passes to the public function, which copies it into a
 * vector and frees it.
 */
#include "data/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <jpeglib.h>

namespace velmora {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back to the recovery
// point set in the functions below. Those functions keep no objects with destructors alive across
// the jump.
struct ErrorManager {
    // Must stay the first member: OnError casts info->err, which points at base, back to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    // Filled by setjmp in Decode or Encode; OnError jumps back to it.
    std::jmp_buf recovery;
    // Decode points job->reason at this buffer, so the text lives only as long as the job.
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the job's own buffer before jumping, so the recovery branch can
// still report it after the jump.
void OnError(j_common_ptr info) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->recovery, 1);
}

// Also receives libjpeg's trace messages; dropping everything keeps a decode of slightly damaged
// data going without output.
void OnMessage(j_common_ptr, int) {}  // warnings stay quiet

// Keeps the top five bits of each channel, with bit 15 always clear. For example, r=255, g=128,
// b=7 gives 31<<10 | 16<<5 | 0 = 0x7E00.
uint16_t To555(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// The standard Huffman tables of JPEG as one DHT segment: for each table its class and number
// (DC 0x0n, AC 0x1n; luminance n = 0, chrominance n = 1), the count of codes of each length 1 to
// 16, then the symbols in code order.
// clang-format off
constexpr uint8_t kStandardHuffmanSegment[] = {
    0xFF, 0xC4, 0x01, 0xA2,
    // luminance DC
    0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // luminance AC
    0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D,
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA,
    // chrominance DC
    0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // chrominance AC
    0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77,
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0,
    0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26,
    0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA,
};
// clang-format on
static_assert(sizeof(kStandardHuffmanSegment) == 2 + 0x01A2);

// Where the standard tables go: the offset of the first scan's marker when no Huffman table comes
// before it; 0 when the stream has its tables, or its markers cannot be followed.
size_t HuffmanTablesMissingAt(std::span<const uint8_t> jpeg) {
    // Without SOI (FF D8) and at least 4 bytes the markers cannot be followed, so the stream is
    // left as it is.
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 0;
    size_t at = 2;
    // Each step needs the FF byte and at least one byte after it.
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF) return 0;
        const size_t markerAt = at;
        while (at < jpeg.size() && jpeg[at] == 0xFF) ++at;  // fill bytes
        // A stream that ends inside its fill bytes cannot be followed.
        if (at >= jpeg.size()) return 0;
        const uint8_t marker = jpeg[at++];
        // DHT: a table before the scan means there is nothing to insert.
        if (marker == 0xC4) return 0;
        // SOS: the offset of its first FF is returned, so the tables go in before any fill bytes
        // of that marker.
        if (marker == 0xDA) return markerAt;
        // Markers without a length: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > jpeg.size()) return 0;
        // Big-endian length counting its own two bytes but not the marker, so adding it to at
        // lands just after the segment.
        const size_t length = static_cast<size_t>(jpeg[at] << 8 | jpeg[at + 1]);
        // A length below 2 cannot cover its own bytes, so the stream is taken as damaged.
        if (length < 2) return 0;
        // May jump past the end; the loop test then ends the walk with 0.
        at += length;
    }
    return 0;
}

// Everything a decode or encode keeps, in one place that stays valid across the jump back to
// the recovery point: the function that sets the recovery point touches nothing else.
struct DecodeJob {
    const uint8_t* data = nullptr;
    size_t size = 0;
    jpeg_decompress_struct info;
    ErrorManager err;
    // One scanline of output samples; Decode frees it on every path.
    uint8_t* row = nullptr;
    // width*height pixels; freed by Decode on failure, and on success copied and freed by
    // DecodeJpeg555.
    uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // DecodeJpeg555 lowers this to the caller's limit.
    int64_t maxPixels = kJpegMaxPixels;
    // Points at a string literal or at err.message, so it must be read before the job is gone.
    const char* reason = nullptr;
};

// Returns 0 on success, otherwise sets job->reason.
int DecodeWork(DecodeJob* job) {
    jpeg_decompress_struct& info = job->info;
    // From here on, any libjpeg error jumps back into Decode instead of returning.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job->data, static_cast<unsigned long>(job->size));
    // TRUE makes a stream with no image an error, which jumps back to Decode.
    jpeg_read_header(&info, TRUE);
    // The output colour space has to be set between reading the header and starting the
    // decompression; a three-component stream is converted to RGB.
    if (info.num_components == 3) {
        info.out_color_space = JCS_RGB;
    } else if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
    } else {
        job->reason = "JPEG stream with neither 1 nor 3 components";
        return 1;
    }
    // Checked before jpeg_start_decompress, so an oversized picture gets no buffers. The product
    // is taken in 64 bits: 4096 x 4096 = 1<<24 passes the default limit, while 4097 x 4096 is
    // refused.
    if (info.image_width == 0 || info.image_height == 0 ||
        int64_t{info.image_width} * info.image_height > job->maxPixels) {
        job->reason = "JPEG picture size out of range";
        return 1;
    }
    jpeg_start_decompress(&info);
    // No scaling is requested, so the output size equals the image size.
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    const int comps = info.output_components;
    job->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * comps));
    // calloc zeroes the picture, so any row that is never read stays 0 (black).
    job->pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(w) * h, 2));
    // Decode frees whichever of the two buffers was allocated.
    if (!job->row || !job->pixels) {
        job->reason = "out of memory";
        return 1;
    }
    while (info.output_scanline < info.output_height) {
        // output_scanline is the next row to read, taken before the read advances it.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {job->row};
        // Reads one row per call; a call that yields no row ends the loop.
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint16_t* dst = job->pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = job->row + x * comps;
            // Grey repeats its one sample in all three channels: 200 becomes 25 in each, giving
            // 25<<10 | 25<<5 | 25 = 26425.
            dst[x] = comps == 3 ? To555(p[0], p[1], p[2]) : To555(p[0], p[0], p[0]);
        }
    }
    // An error while finishing jumps away before width and height are set.
    jpeg_finish_decompress(&info);
    job->width = w;
    job->height = h;
    return 0;
}

int Decode(DecodeJob* job) {
    // The error manager must be in place before jpeg_create_decompress runs in DecodeWork.
    job->info.err = jpeg_std_error(&job->err.base);
    job->err.base.error_exit = OnError;
    job->err.base.emit_message = OnMessage;
    // If no message gets formatted, the empty text makes DecodeJpeg555 report its generic reason.
    job->err.message[0] = 0;
    int rc;
    // Returns 0 on the direct call and 1 when OnError jumps back; the recovery branch reads only
    // job fields.
    if (setjmp(job->err.recovery)) {
        job->reason = job->err.message;
        rc = 1;
    } else {
        rc = DecodeWork(job);
    }
    // Reached after success, an early return or a jump alike, so the cleanup below runs exactly
    // once.
    jpeg_destroy_decompress(&job->info);
    std::free(job->row);
    job->row = nullptr;
    // On success the pixel buffer passes to the caller.
    if (rc != 0) {
        std::free(job->pixels);
        job->pixels = nullptr;
    }
    return rc;
}

// The pixels are borrowed. out and outSize are filled by jpeg_mem_dest, and EncodeJpeg555 frees
// out with free.
struct EncodeJob {
    const uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int quality = 0;
    jpeg_compress_struct info;
    ErrorManager err;
    uint8_t* row = nullptr;
    uint8_t* out = nullptr;
    unsigned long outSize = 0;
};

int EncodeWork(EncodeJob* job) {
    jpeg_compress_struct& info = job->info;
    jpeg_create_compress(&info);
    // out starts null, so libjpeg allocates and grows the output buffer itself.
    jpeg_mem_dest(&info, &job->out, &job->outSize);
    info.image_width = static_cast<JDIMENSION>(job->width);
    info.image_height = static_cast<JDIMENSION>(job->height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first: RGB input is stored as YCbCr.
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation values to what a baseline stream allows.
    jpeg_set_quality(&info, job->quality, TRUE);
    // TRUE writes a complete set of tables, so the output always carries its own Huffman tables.
    jpeg_start_compress(&info, TRUE);
    job->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(job->width) * 3));
    // The compressor has been started; Encode destroys it without finishing.
    if (!job->row) return 1;
    uint8_t* row = job->row;
    while (info.next_scanline < info.image_height) {
        // next_scanline is the row libjpeg expects next.
        const uint16_t* src = job->pixels + static_cast<size_t>(info.next_scanline) * job->width;
        for (int x = 0; x < job->width; ++x) {
            // Five bits widened to eight by repeating the top bits.
            int r = (src[x] >> 10) & 31, g = (src[x] >> 5) & 31, b = src[x] & 31;
            // With five bits, 31 becomes 248|7 = 255, 16 becomes 128|4 = 132, and 0 stays 0.
            row[x * 3] = static_cast<uint8_t>(r << 3 | r >> 2);
            row[x * 3 + 1] = static_cast<uint8_t>(g << 3 | g >> 2);
            row[x * 3 + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return 0;
}

// Records no message; the return value is the only report.
int Encode(EncodeJob* job) {
    job->info.err = jpeg_std_error(&job->err.base);
    job->err.base.error_exit = OnError;
    job->err.base.emit_message = OnMessage;
    int rc;
    if (setjmp(job->err.recovery)) {
        rc = 1;
    } else {
        rc = EncodeWork(job);
    }
    jpeg_destroy_compress(&job->info);
    std::free(job->row);
    job->row = nullptr;
    return rc;
}

}  // namespace

// Always returns a copy. If the first scan starts at offset 0x250, the result is 420 bytes longer,
// with the DHT segment starting at 0x250.
std::vector<uint8_t> WithStandardHuffmanTables(std::span<const uint8_t> jpeg) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.end());
    // Offset 0 is SOI and never a scan, so 0 can mean nothing to insert.
    if (const size_t at = HuffmanTablesMissingAt(jpeg)) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at),
                   std::begin(kStandardHuffmanSegment), std::end(kStandardHuffmanSegment));
    }
    return out;
}

bool DecodeJpeg555(std::span<const uint8_t> jpeg, std::vector<uint16_t>* pixels, int* width,
                   int* height, std::string* error, int64_t maxPixels) {
    // Refused before libjpeg sees it.
    if (jpeg.empty()) {
        if (error) *error = "empty JPEG stream";
        return false;
    }
    // Declared outside the if so the buffer that jpeg points into lives until decoding ends.
    std::vector<uint8_t> withTables;
    if (HuffmanTablesMissingAt(jpeg)) {
        withTables = WithStandardHuffmanTables(jpeg);
        jpeg = withTables;
    }
    DecodeJob job;
    job.data = jpeg.data();
    job.size = jpeg.size();
    // The caller can only lower the cap. A limit of 1<<30 still gives 1<<24, and zero or a
    // negative limit refuses every picture.
    job.maxPixels = std::min(maxPixels, kJpegMaxPixels);
    if (Decode(&job) != 0) {
        // A null or empty reason falls back to the generic text.
        if (error) *error = job.reason && *job.reason ? job.reason : "JPEG decoding failed";
        return false;
    }
    // The out-parameters are written only on success; on failure they are left untouched.
    pixels->assign(job.pixels, job.pixels + static_cast<size_t>(job.width) * job.height);
    std::free(job.pixels);
    *width = job.width;
    *height = job.height;
    return true;
}

bool EncodeJpeg555(std::span<const uint16_t> pixels, int width, int height, int quality,
                   std::vector<uint8_t>* jpeg) {
    // The span must hold at least width*height values, and any extra values are ignored. 65500
    // matches libjpeg's largest accepted dimension.
    if (width <= 0 || height <= 0 || width > 65500 || height > 65500 ||
        pixels.size() < static_cast<size_t>(width) * height) {
        return false;
    }
    EncodeJob job;
    job.pixels = pixels.data();
    job.width = width;
    job.height = height;
    job.quality = quality;
    int rc = Encode(&job);
    // On failure nothing is written to jpeg, but out is still freed; free of null does nothing.
    if (rc == 0 && job.out) jpeg->assign(job.out, job.out + job.outSize);
    std::free(job.out);
    return rc == 0;
}

}  // namespace velmora
