// The JPEG codec of the desktop build: libjpeg(-turbo) decodes and encodes the streams.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "data/jpeg_codec.h"

namespace velmora::jpeg_codec {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back to the recovery
// point set in the functions below. Those functions keep no objects with destructors alive across
// the jump.
struct ErrorManager {
    // Must stay the first member: OnError casts info->err, which points here, back to the
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
};

// Formats the message into the job's buffer before the jump, so Decode can still report it.
void OnError(j_common_ptr info) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->recovery, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings stay quiet

// For example, r=g=b=255 gives 31<<10 | 31<<5 | 31 = 0x7FFF.
uint16_t To555(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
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
    // Freed by Decode on failure; on success jpeg_codec::Decode copies it and frees it.
    uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // With the default of 0, a job whose limit is never set refuses every picture.
    int64_t maxPixels = 0;
    // Points at a literal or at err.message; it must be read while the job exists.
    const char* reason = nullptr;
};

// Returns 0 on success, otherwise sets job->reason.
int DecodeWork(DecodeJob* job) {
    jpeg_decompress_struct& info = job->info;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job->data, static_cast<unsigned long>(job->size));
    // TRUE makes a stream with no image an error, which jumps back to Decode.
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 3) {
        info.out_color_space = JCS_RGB;
    } else if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
    } else {
        job->reason = "JPEG stream with neither 1 nor 3 components";
        return 1;
    }
    // Refused before any buffer is allocated; the product is taken in 64 bits.
    if (info.image_width == 0 || info.image_height == 0 ||
        int64_t{info.image_width} * info.image_height > job->maxPixels) {
        job->reason = "JPEG picture size out of range";
        return 1;
    }
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    const int comps = info.output_components;
    job->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * comps));
    // Zeroed, so rows that are never read stay black.
    job->pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(w) * h, 2));
    if (!job->row || !job->pixels) {
        job->reason = "out of memory";
        return 1;
    }
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {job->row};
        // One row per call; a call that yields no row stops the reading.
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint16_t* dst = job->pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = job->row + x * comps;
            dst[x] = comps == 3 ? To555(p[0], p[1], p[2]) : To555(p[0], p[0], p[0]);
        }
    }
    jpeg_finish_decompress(&info);
    job->width = w;
    job->height = h;
    return 0;
}

int Decode(DecodeJob* job) {
    job->info.err = jpeg_std_error(&job->err.base);
    job->err.base.error_exit = OnError;
    job->err.base.emit_message = OnMessage;
    job->err.message[0] = 0;
    int rc;
    // Returns 1 when OnError jumps back; only job fields are used afterwards.
    if (setjmp(job->err.recovery)) {
        job->reason = job->err.message;
        rc = 1;
    } else {
        rc = DecodeWork(job);
    }
    // Runs after success, an early return or a jump alike.
    jpeg_destroy_decompress(&job->info);
    std::free(job->row);
    job->row = nullptr;
    if (rc != 0) {
        std::free(job->pixels);
        job->pixels = nullptr;
    }
    return rc;
}

struct EncodeJob {
    // Borrowed: width*3 bytes per row, read in place, with no copy made.
    const uint8_t* rgb = nullptr;
    int width = 0;
    int height = 0;
    int quality = 0;
    jpeg_compress_struct info;
    ErrorManager err;
    uint8_t* out = nullptr;
    unsigned long outSize = 0;
};

int EncodeWork(EncodeJob* job) {
    jpeg_compress_struct& info = job->info;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job->out, &job->outSize);
    info.image_width = static_cast<JDIMENSION>(job->width);
    info.image_height = static_cast<JDIMENSION>(job->height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job->quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Row n starts at n*width*3 bytes; with width 320, row 2 starts at byte 1920.
    while (info.next_scanline < info.image_height) {
        // libjpeg reads the rows without writing them.
        JSAMPROW rows[1] = {const_cast<uint8_t*>(job->rgb) +
                            static_cast<size_t>(info.next_scanline) * job->width * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return 0;
}

// There is no row buffer here, only the libjpeg object to destroy.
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
    return rc;
}

}  // namespace

// Passes maxPixels through unchanged and does not itself check for an empty stream or missing
// Huffman tables.
bool Decode(std::span<const uint8_t> jpeg, int64_t maxPixels, std::vector<uint16_t>* pixels,
            int* width, int* height, std::string* error) {
    DecodeJob job;
    job.data = jpeg.data();
    job.size = jpeg.size();
    job.maxPixels = maxPixels;
    if (Decode(&job) != 0) {
        if (error) *error = job.reason && *job.reason ? job.reason : "JPEG decoding failed";
        return false;
    }
    // The out-parameters are written only on success.
    pixels->assign(job.pixels, job.pixels + static_cast<size_t>(job.width) * job.height);
    std::free(job.pixels);
    *width = job.width;
    *height = job.height;
    return true;
}

// Checks nothing itself: rgb must hold width*height*3 bytes, and the sizes must already be valid.
bool EncodeRgb(std::span<const uint8_t> rgb, int width, int height, int quality,
               std::vector<uint8_t>* jpeg) {
    EncodeJob job;
    job.rgb = rgb.data();
    job.width = width;
    job.height = height;
    job.quality = quality;
    int rc = Encode(&job);
    // out is freed on both paths; on failure jpeg is left untouched.
    if (rc == 0 && job.out) jpeg->assign(job.out, job.out + job.outSize);
    std::free(job.out);
    return rc == 0;
}

}  // namespace velmora::jpeg_codec
