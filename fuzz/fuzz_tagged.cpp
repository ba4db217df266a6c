// Fuzzes the tagged field readers, with LZW and JPEG packed fields: every field of the input is
// scanned and unpacked, and the keyed readers are tried on it as the file formats use them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/byte_io.h"
#include "data/tagged.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static std::vector<uint8_t> output(1 << 20);

    ByteReader scan(data, size);
    TaggedField field;
    while (scan.Remaining() > 0 && ScanTaggedField(scan, &field, nullptr)) {
        if (field.kind == TaggedField::kPacked) {
            size_t produced = 0;
            UnpackField(field.method, field.parameter, field.bytes.data(), field.bytes.size(),
                        output.data(), output.size(), &produced);
        }
    }

    // The keyed readers, in the order a loader might try them.
    ByteReader in(data, size);
    for (int round = 0; round < 64 && in.Remaining() > 0; ++round) {
        int64_t before = in.Tell();
        int32_t value;
        uint8_t small[16];
        std::vector<uint8_t> any;
        size_t produced;
        bool read = ReadTaggedInt(in, "Width", &value) || ReadTaggedData(in, "Pix", small, 16) ||
                    ReadTaggedDataVector(in, "Blk", &any, 1 << 20) ||
                    ReadTaggedPacked(in, "Pk", output.data(), output.size(), &produced);
        if (!read || in.Tell() == before) break;
    }
    return 0;
}
