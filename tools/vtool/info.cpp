// `vtool info [--json] FILE`: prints any data file, through the format registered for it; files of
// tagged fields that no format claims are listed field by field.
#include <algorithm>
#include <iostream>

#include "data/byte_io.h"
#include "data/lzw.h"
#include "data/tagged.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// --json may appear anywhere among the arguments, but a second file name is an error. Among the
// registered formats whose detect accepts the bytes, the highest priority wins, and a tie keeps
// the one found first. For example, a file accepted both by the tagged dump (priority 0) and by a
// priority-20 format is printed by the latter.
int RunInfo(const Args& args) {
    bool json = false;
    std::string path;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (path.empty()) {
            path = a;
        } else {
            return Fail("info takes one file");
        }
    }
    if (path.empty()) return Fail("usage: vtool info [--json] FILE");
    InfoInput input;
    input.path = path;
    if (!ReadFile(path, &input.bytes)) return Fail("cannot read " + path);
    const InfoFormat* best = nullptr;
    for (const InfoFormat& f : InfoFormats()) {
        // detect runs only for formats that would beat the current best, so a format of lower or
        // equal priority is never probed once a better one has matched.
        if ((!best || f.priority > best->priority) && f.detect(input)) best = &f;
    }
    if (!best) return Fail(path + ": no known format");
    // The chosen printer's result becomes the exit status.
    return best->print(input, json, std::cout);
}

VTOOL_COMMAND(info, "info", "[--json] FILE",
              "describes a data file (tables, tagged-field files, ...), for people or as JSON",
              RunInfo);

// --- the generic dump of tagged fields

bool DetectTagged(const InfoInput& input) {
    // Only the first field is scanned, with a null error since only the yes or no matters. Damage
    // further on shows up in PrintTagged.
    ByteReader in(input.bytes);
    TaggedField field;
    return !input.bytes.empty() && ScanTaggedField(in, &field, nullptr);
}

// Printable ASCII as is, anything else as a dot: a hint of what a block holds.
std::string Preview(const std::vector<uint8_t>& bytes, size_t n) {
    std::string s;
    for (size_t i = 0; i < std::min(n, bytes.size()); ++i) {
        s += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    }
    return s;
}

// Unpacks an LZW field to learn its size; -1 when it does not unpack.
int64_t LzwSize(const TaggedField& f) {
    // Only LZW with the expected parameter is tried, and any other method reports -1.
    if (f.method != kPackLzw || f.parameter != kPackLzwParameter) return -1;
    // The 64 MiB buffer is static, so it is allocated once and reused for every field.
    static std::vector<uint8_t> out(size_t{64} << 20);  // pages are only touched when written
    size_t produced = 0;
    return LzwUnpack(f.bytes, out, &produced) == LzwResult::kOk ? static_cast<int64_t>(produced)
                                                                : -1;
}

// 1 MiB = 1,048,576 bytes. Larger data fields appear in JSON with their length only, without hex.
constexpr size_t kJsonHexLimit = size_t{1} << 20;

// Fields are scanned one after another to the end of the input. A field that fails to scan ends
// the listing with the error and its offset, and the function returns 1. A field lacking its
// closing check is still listed but sets the status to 1. The JSON is closed in both cases.
int PrintTagged(const InfoInput& input, bool json, std::ostream& out) {
    ByteReader in(input.bytes);
    TaggedField f;
    std::string error;
    bool first = true;
    int status = 0;
    if (json)
        out << "{\"format\":\"tagged\",\"size\":" << input.bytes.size() << ",\"fields\":[";
    else
        out << input.path << ": tagged fields, " << input.bytes.size() << " bytes\n";
    while (in.Remaining() > 0) {
        if (!ScanTaggedField(in, &f, &error)) {
            status = 1;
            if (json) {
                // The fields array is closed here and the error is added beside it, so the output
                // stays valid JSON.
                out << "],\"error\":" << JsonString(error) << ",\"errorOffset\":" << in.Tell()
                    << "}\n";
            } else {
                out << "  at " << in.Tell() << ": " << error << "\n";
            }
            return status;
        }
        if (!f.checkOk) status = 1;
        if (json) {
            out << (first ? "" : ",") << "\n {\"offset\":" << f.offset;
            switch (f.kind) {
                case TaggedField::kInt:
                    out << ",\"kind\":\"int\",\"key\":" << JsonString(f.key)
                        << ",\"value\":" << f.value;
                    break;
                case TaggedField::kData:
                    out << ",\"kind\":\"data\",\"key\":" << JsonString(f.key)
                        << ",\"length\":" << f.bytes.size()
                        << ",\"checkOk\":" << (f.checkOk ? "true" : "false");
                    if (f.bytes.size() <= kJsonHexLimit) {
                        out << ",\"hex\":\"" << Hex(f.bytes.data(), f.bytes.size()) << "\"";
                    }
                    break;
                case TaggedField::kPacked:
                    out << ",\"kind\":\"packed\",\"key\":" << JsonString(f.key)
                        << ",\"method\":" << f.method << ",\"parameter\":" << f.parameter
                        << ",\"length\":" << f.bytes.size() << ",\"unpackedLength\":" << LzwSize(f)
                        << ",\"checkOk\":" << (f.checkOk ? "true" : "false");
                    break;
                case TaggedField::kCell:
                    out << ",\"kind\":\"cell\",\"text\":"
                        << JsonString(Display(std::string(f.bytes.begin(), f.bytes.end())));
                    break;
            }
            out << "}";
        } else {
            out << "  " << f.offset << "\t";
            switch (f.kind) {
                case TaggedField::kInt:
                    out << "int    " << f.key << " = " << f.value;
                    break;
                case TaggedField::kData:
                    // Only the first 16 bytes are shown, as hex and as a preview.
                    out << "data   " << f.key << ": " << f.bytes.size() << " bytes  "
                        << Hex(f.bytes.data(), std::min<size_t>(16, f.bytes.size())) << "  "
                        << Preview(f.bytes, 16);
                    break;
                case TaggedField::kPacked: {
                    out << "packed " << f.key << ": method " << f.method << "/" << f.parameter
                        << ", " << f.bytes.size() << " bytes";
                    int64_t size = LzwSize(f);
                    if (size >= 0) out << ", unpacks to " << size << " bytes";
                    break;
                }
                case TaggedField::kCell:
                    out << "cell   " << Display(std::string(f.bytes.begin(), f.bytes.end()));
                    break;
            }
            if (!f.checkOk) out << "  (closing check missing)";
            out << "\n";
        }
        first = false;
    }
    if (json) out << "]}\n";
    return status;
}

// Priority 0 is the lowest among these formats, so any other format that detects the file takes
// precedence over this dump.
VTOOL_INFO_FORMAT(tagged, "tagged", 0, DetectTagged, PrintTagged);

}  // namespace

}  // namespace velmora::vtool
