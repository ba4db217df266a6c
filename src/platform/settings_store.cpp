#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace velmora::platform {

namespace {
SettingsStore* g_store = nullptr;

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

bool SettingsStore::Load() {
    sections_.clear();
    if (path_.empty()) return true;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        std::error_code ec;
        return !std::filesystem::exists(path_, ec);
    }
    std::ostringstream text;
    text << in.rdbuf();
    ParseText(text.str());
    return true;
}

void SettingsStore::ParseText(const std::string& text) {
    sections_.clear();
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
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
    for (char c : value) clean += (c == '\n' || c == '\r') ? ' ' : c;
    sections_[section][key] = clean;
}

bool SettingsStore::GetInt(const std::string& section, const std::string& key, int* out) const {
    std::string text;
    if (!GetString(section, key, &text) || text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

void SettingsStore::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

bool SettingsStore::Remove(const std::string& section, const std::string& key) {
    auto s = sections_.find(section);
    return s != sections_.end() && s->second.erase(key) > 0;
}

std::string DefaultSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/velmora/settings.ini";
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = path + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace velmora::platform
