// vtool's entry: finds the subcommand in the table that the command files fill in.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "data/paths.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// Function-local statics exist before first use, so registration objects built during static
// initialisation in other command files can append to them, whatever order those files initialise
// in.
std::vector<Command>& CommandTable() {
    static std::vector<Command> table;
    return table;
}
std::vector<InfoFormat>& FormatTable() {
    static std::vector<InfoFormat> table;
    return table;
}
std::vector<DataCheck>& CheckTable() {
    static std::vector<DataCheck> table;
    return table;
}

void PrintHelp(std::ostream& out) {
    out << "vtool: builds, inspects and checks Velmora's data files.\n\nUsage:\n";
    // A copy is sorted so that help lists commands by name without reordering the table main
    // searches.
    std::vector<Command> sorted = CommandTable();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const Command& c : sorted) {
        out << "  vtool " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    }
}

}  // namespace

const std::vector<Command>& Commands() {
    return CommandTable();
}
const std::vector<InfoFormat>& InfoFormats() {
    return FormatTable();
}
const std::vector<DataCheck>& DataChecks() {
    return CheckTable();
}
// Each registration appends as it is constructed, and duplicate names are not rejected; main runs
// the first matching entry.
CommandRegistration::CommandRegistration(const Command& command) {
    CommandTable().push_back(command);
}
InfoFormatRegistration::InfoFormatRegistration(const InfoFormat& format) {
    FormatTable().push_back(format);
}
DataCheckRegistration::DataCheckRegistration(const DataCheck& check) {
    CheckTable().push_back(check);
}

// A path counts as found only if it opens for reading; the empty string means not found.
std::string CheckReport::Find(const std::string& relative) const {
    std::string path = ResolvePath(root_ + "/" + relative);
    DataFile f;
    return f.Open(path, OpenMode::kRead) ? path : std::string();
}

// Missing and Problem both count toward failures_, and each prints one line to standard output.
void CheckReport::Missing(const std::string& what) {
    ++failures_;
    std::cout << "missing: " << what << "\n";
}

void CheckReport::Problem(const std::string& what) {
    ++failures_;
    std::cout << "problem: " << what << "\n";
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    return ReadWholeFile(path, bytes);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector skips fwrite and leaves an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    // After a short write or a failed close the partial file is removed, so no truncated output is
    // left behind.
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    return SameNameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Display(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

// Each byte becomes two lowercase digits, high nibble first. For example, {0xAB, 0x05} gives
// "ab05".
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// It always returns 1, so a command can return Fail(...) directly as its exit status.
int Fail(const std::string& message) {
    std::cerr << "vtool: " << message << "\n";
    return 1;
}

}  // namespace velmora::vtool

// Fontconfig, which Cairo uses to find the painters' font, keeps its caches until the process
// ends; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    using namespace velmora::vtool;
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") ||
        !std::strcmp(argv[1], "-h")) {
        PrintHelp(std::cout);
        // Running with no arguments is a usage error and exits with 1; an explicit help request
        // exits with 0.
        return argc < 2 ? 1 : 0;
    }
    // Commands receive only the words after the subcommand name.
    Args args(argv + 2, argv + argc);
    for (const Command& c : Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) return c.run(args);
    }
    std::cerr << "vtool: unknown command \"" << argv[1] << "\"\n\n";
    PrintHelp(std::cerr);
    return 1;
}
