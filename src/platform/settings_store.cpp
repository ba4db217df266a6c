/*
 * Settings live in memory as a map of sections, each holding a map of keys to values. Load reads
 * the whole file and hands the text to ParseText; Save turns the map back into text with ToText
 * and writes it with WriteFileAtomically. Get creates one shared store on first use and Reset
 * deletes it, so a reference from Get must not be kept across Reset. The Get, Set and Remove calls
 * change only the map, and nothing reaches the file until Save is called. Because std::map sorts
 * its keys, ToText writes sections and keys in byte order, not in the order they were read.
 */
#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace velmora::platform {

namespace {
SettingsStore* g_store = nullptr;

// An all-blank line gives an empty string; "  a = b\r" gives "a = b".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

SettingsStore& SettingsStore::Get() {
    if (!g_store) g_store = new SettingsStore();
    return *g_store;
}

void SettingsStore::Reset() {
    delete g_store;
    g_store = nullptr;
}

bool SettingsStore::Load(std::string* error) {
    // The map is emptied even when the read below fails, so a failed Load leaves an empty store.
    sections_.clear();
    if (path_.empty()) return true;
    const int fd = OpenRegularFile(path_, O_RDONLY, error);
    // A missing file counts as success with an empty store; any other open failure returns false
    // with *error already set by OpenRegularFile.
    if (fd < 0) return errno == ENOENT;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        // An interrupted read is retried, not reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = path_ + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    ParseText(text);
    return true;
}

void SettingsStore::ParseText(const std::string& text) {
    sections_.clear();
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        // "[Video]" makes "Video" the section; entries before any header go to the section named
        // "".
        if (t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        // The split is at the first '=', so "a = b=c" stores key "a" with value "b=c", and a
        // repeated key keeps its last value.
        sections_[section][Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
}

bool SettingsStore::Save() const {
    if (path_.empty()) return false;
    std::string text = ToText();
    return WriteFileAtomically(path_, text.data(), text.size());
}

std::string SettingsStore::ToText() const {
    std::ostringstream out;
    out << "; Velmora settings\n";
    for (const auto& [name, values] : sections_) {
        out << '[' << name << "]\n";
        for (const auto& [key, value] : values) out << key << " = " << value << '\n';
    }
    return out.str();
}

bool SettingsStore::GetString(const std::string& section, const std::string& key,
                              std::string* out) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return false;
    auto v = s->second.find(key);
    if (v == s->second.end()) return false;
    *out = v->second;
    return true;
}

void SettingsStore::SetString(const std::string& section, const std::string& key,
                              const std::string& value) {
    // Line breaks would split the entry; the store keeps one line per value.
    std::string clean;
    // "a\r\nb" is stored as "a  b", one space for each break.
    for (char c : value) clean += (c == '\n' || c == '\r') ? ' ' : c;
    sections_[section][key] = clean;
}

bool SettingsStore::GetInt(const std::string& section, const std::string& key, int* out) const {
    std::string text;
    if (!GetString(section, key, &text) || text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // Text after the digits ("12x"), overflow reported through errno, and values outside the int
    // range are all rejected.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

void SettingsStore::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

bool SettingsStore::Remove(const std::string& section, const std::string& key) {
    auto s = sections_.find(section);
    // When the last key is removed the section stays, and ToText still writes its header.
    return s != sections_.end() && s->second.erase(key) > 0;
}

std::string DefaultSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Without HOME the path is relative to the current directory:
        // "./.config/velmora/settings.ini".
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/velmora/settings.ini";
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error) {
    namespace fs = std::filesystem;
    // Through a link the file it leads to is replaced and the link stays: the temporary file goes
    // beside the real file, as a rename works only within one file system.
    const std::string real = FollowLinks(path);
    struct stat st;
    // A path that does not exist yet passes; only an existing entry that is not a regular file is
    // refused.
    if (stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (error) *error = real + " is not a regular file";
        return false;
    }
    std::error_code ec;
    fs::path target(real);
    // Errors are ignored here; a directory that could not be made makes the open below fail and
    // report.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id in the name, as in "settings.ini.tmp1234", keeps two processes from writing
    // the same temporary file.
    const std::string temp = real + ".tmp" + std::to_string(getpid());
    const int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, error);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename makes it the real file; close still runs after a
    // failed write.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) {
        if (error) *error = real + ": " + std::strerror(errno);
        std::remove(temp.c_str());
    }
    return ok;
}

}  // namespace velmora::platform
