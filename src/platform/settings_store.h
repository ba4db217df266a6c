// The settings store that stands in for the old registry: named sections of key = value lines in
// an INI file, by default $XDG_CONFIG_HOME/velmora/settings.ini (~/.config/velmora/settings.ini).
// Values are kept as the bytes given (GBK). Saving writes a temporary file and renames it over the
// old one, so a failed save never loses the settings already stored.
#pragma once

#include <map>
#include <string>

namespace velmora::platform {

class SettingsStore {
  public:
    static SettingsStore& Get();
    // Forgets every value and the path; used by tests.
    static void Reset();

    void SetPath(const std::string& path) { path_ = path; }
    const std::string& Path() const { return path_; }

    // Reads the file at Path(). A missing file is an empty store and not an error; false, with the
    // reason in *error, when it exists but cannot be read or is not a regular file (a FIFO, a
    // device, a folder), which is never opened in a way that could block.
    bool Load(std::string* error = nullptr);
    // Writes every value to Path(), creating its directory. False when it cannot be written.
    bool Save() const;

    // The file's text, read and written: the lines of Load and Save without the file.
    void ParseText(const std::string& text);
    std::string ToText() const;

    bool GetString(const std::string& section, const std::string& key, std::string* out) const;
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    // An integer value; false when the key is missing or is not a number.
    bool GetInt(const std::string& section, const std::string& key, int* out) const;
    void SetInt(const std::string& section, const std::string& key, int value);
    bool Remove(const std::string& section, const std::string& key);

  private:
    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

// $XDG_CONFIG_HOME/velmora/settings.ini, or ~/.config/velmora/settings.ini.
std::string DefaultSettingsPath();

// Writes bytes to path through a temporary file in the same directory that is renamed over the
// old file once completely written. A symbolic link is followed: its target is replaced and the
// link kept. False (and the old file untouched, the reason in *error) on any failure, and for a
// path that is not a regular file (a FIFO, a device, a folder).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

}  // namespace velmora::platform
