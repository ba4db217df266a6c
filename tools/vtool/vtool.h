// vtool: builds, inspects and checks the game's data files. Every subcommand, every format that
// `vtool info` understands and every check of `vtool check-data` registers itself from its own
// file with one of the macros below, so a new format is a new file and touches nothing else.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::vtool {

using Args = std::vector<std::string>;

// Reads a PNG as 5-5-5 pixels, top row first; pixels that are mostly transparent become the key.
bool ReadPng(const std::string& path, uint16_t key, std::vector<uint16_t>* pixels, int* width,
             int* height, std::string* error);

// --- subcommands: `vtool NAME ARGS...`; run returns the exit status.
struct Command {
    const char* name;
    const char* usage;    // arguments, e.g. "IN.txt OUT.gda"
    const char* summary;  // one line for the help
    int (*run)(const Args& args);
};
const std::vector<Command>& Commands();
struct CommandRegistration {
    explicit CommandRegistration(const Command& command);
};
#define VTOOL_COMMAND(id, ...) \
    static ::velmora::vtool::CommandRegistration vtool_command_##id({__VA_ARGS__})

// --- formats for `vtool info [--json] FILE`. The format with the highest priority whose detect
// accepts the file prints it.
struct InfoInput {
    std::string path;
    std::vector<uint8_t> bytes;
};
struct InfoFormat {
    const char* name;
    int priority;  // the generic tagged-field dump is 0; specific formats use more
    bool (*detect)(const InfoInput& input);
    // Prints the file; returns the exit status (non-zero when the file is damaged).
    int (*print)(const InfoInput& input, bool json, std::ostream& out);
};
const std::vector<InfoFormat>& InfoFormats();
struct InfoFormatRegistration {
    explicit InfoFormatRegistration(const InfoFormat& format);
};
#define VTOOL_INFO_FORMAT(id, ...) \
    static ::velmora::vtool::InfoFormatRegistration vtool_info_##id({__VA_ARGS__})

// --- checks of `vtool check-data DIR`.
class CheckReport {
  public:
    explicit CheckReport(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }
    // The path of a file below the data tree, found as the game finds it (any letter case,
    // backslashes allowed); empty when it does not exist.
    std::string Find(const std::string& relative) const;
    void Missing(const std::string& what);
    void Problem(const std::string& what);
    void Checked(int count = 1) { checked_ += count; }
    int Failures() const { return failures_; }
    int CheckedCount() const { return checked_; }

  private:
    std::string root_;
    int failures_ = 0;
    int checked_ = 0;
};
struct DataCheck {
    const char* name;
    void (*run)(CheckReport& report);
};
const std::vector<DataCheck>& DataChecks();
struct DataCheckRegistration {
    explicit DataCheckRegistration(const DataCheck& check);
};
#define VTOOL_DATA_CHECK(id, ...) \
    static ::velmora::vtool::DataCheckRegistration vtool_check_##id({__VA_ARGS__})

// --- helpers shared by the subcommands
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix);
// A JSON string literal of a UTF-8 text.
std::string JsonString(const std::string& utf8);
// A GBK text for people: converted to UTF-8.
std::string Display(const std::string& gbk);
std::string Hex(const uint8_t* bytes, size_t n);
// Prints "vtool: message" to standard error and returns 1.
int Fail(const std::string& message);

}  // namespace velmora::vtool
