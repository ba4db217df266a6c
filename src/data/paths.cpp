/*
 * Finds game data files on a case-sensitive file system and keeps the data roots in the shared
 * data tree state. ResolvePath matches each missing part of a path against what exists without
 * regard to case. OpenDataFile passes every attempt through it: the name as given, then the user
 * directory for user kinds, then the kind's folder below each root. SetupPaths fills the roots
 * once, and lookups run it from the working directory when it has not run yet.
 */
#include "data/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/data_tree.h"
#include "data/language.h"
#include "data/registry.h"

namespace velmora {

namespace {

using PathState = DataTree::Paths;

PathState& State() {
    return TheDataTree().paths;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a slash only when base lacks one: Join("", "a") is "a", Join("/", "a") is "/a", and
// Join("x", "a") is "x/a".
std::string Join(const std::string& base, const std::string& part) {
    if (base.empty()) return part;
    if (base.back() == '/') return base + part;
    return base + "/" + part;
}

// The entry of directory dir whose name matches part without regard to case; "" if none. When
// several match, the smallest name is taken so that the choice does not depend on the directory's
// order.
std::string FindEntry(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (SameNameIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
    }
    closedir(d);
    return best;
}

bool HasDrive(const std::string& name) {
    return name.size() >= 2 && name[1] == ':';
}

// Every attempt goes through ResolvePath, so the letter case of the name and of each folder need
// not match what is on disk.
bool TryOpen(const std::string& path, DataFile* file, OpenMode mode) {
    return file->Open(ResolvePath(path), mode);
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // A byte of 0x80 or more is taken as the lead byte of a two-byte character, so case
        // folding reaches only ASCII letters; "Gameset.GDA" and "gameset.gda" match.
        if (x >= 0x80) {
            // A two-byte character: both bytes must be the same, its second byte is no letter.
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ResolvePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    const bool absolute = !p.empty() && p[0] == '/';
    std::string result(absolute ? 1 : 0, '/');
    size_t pos = absolute ? 1 : 0;
    bool lost = false;  // a part did not exist: the rest cannot exist either
    // Walks the parts between slashes. For example, take "Graphics\MAP.dat" with the working
    // directory holding graphics/map.dat. "Graphics" does not exist, so FindEntry on the working
    // directory gives "graphics". Then "graphics/MAP.dat" does not exist either, and FindEntry
    // gives "map.dat". The result is "graphics/map.dat".
    while (pos <= p.size()) {
        size_t end = p.find('/', pos);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(pos, end - pos);
        bool last = end == p.size();
        pos = end + 1;
        if (part.empty()) {
            if (last) break;
            continue;  // doubled slashes
        }
        std::string next = Join(result, part);
        // Only a part that does not exist as written is looked up. "." and ".." are kept, and once
        // one part is missing no further directory is listed.
        if (!lost && part != "." && part != ".." && !Exists(next)) {
            std::string found = FindEntry(result, part);
            if (found.empty()) {
                lost = true;
            } else {
                next = Join(result, found);
            }
        }
        result = next;
        if (last) break;
    }
    // Keep a trailing slash when the game gave one (a folder).
    if (!p.empty() && p.back() == '/' && !result.empty() && result.back() != '/') result += '/';
    return result;
}

// Splits on ';', including the empty part after a trailing ';'. Parts of zero or one character,
// such as "" or a lone ".", are skipped, and once 20 roots are held the rest are dropped.
// Duplicates are not removed here.
void AddDataRoots(const std::string& list) {
    PathState& s = State();
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(';', pos);
        if (end == std::string::npos) end = list.size();
        std::string part = list.substr(pos, end - pos);
        if (part.size() > 1 && static_cast<int>(s.roots.size()) < kMaxDataRoots) {
            s.roots.push_back(part);
        }
        pos = end + 1;
    }
}

const std::vector<std::string>& DataRoots() {
    return State().roots;
}

void SetupPaths(const std::string& appName, const std::string& workingDirectory) {
    PathState& s = State();
    if (s.setUp) return;
    s.setUp = true;
    SetRegistryAppName(appName);
    WriteRegString("", "Path", workingDirectory);
    // Roots added before (a --data folder) come after the working directory.
    std::vector<std::string> earlier = std::move(s.roots);
    // A moved-from vector is valid but unspecified, so it is cleared before the working directory
    // becomes the first root.
    s.roots.clear();
    AddDataRoots(workingDirectory);
    for (const std::string& root : earlier) AddDataRoots(root);
    std::string cdPath;
    ReadRegString("", "CdPath", &cdPath, "");
    if (!cdPath.empty()) AddDataRoots(cdPath);
    // An installed copy finds its data wherever it is started from.
    const std::string installed = InstalledDataDirectory();
    if (!installed.empty() && IsDirectory(installed) &&
        std::find(s.roots.begin(), s.roots.end(), installed) == s.roots.end()) {
        AddDataRoots(installed);
    }
}

std::string InstalledDataDirectory() {
#ifdef VELMORA_INSTALLED_DATA
    std::filesystem::path dir = VELMORA_INSTALLED_DATA;
    if (dir.empty()) return {};
    // A relative folder is taken from the program's own file, named by /proc/self/exe. With the
    // program at /opt/v/bin/velmora and ../share/velmora built in, the result is
    // /opt/v/share/velmora.
    if (dir.is_relative()) {
        char buffer[4096];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n <= 0) return {};
        dir =
            std::filesystem::path(std::string(buffer, static_cast<size_t>(n))).parent_path() / dir;
    }
    std::string text = dir.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
#else
    return {};
#endif
}

std::string DescribeDataSearch() {
    if (!PathsSetUp()) SetupPathsFromWorkingDirectory();
    const auto& roots = State().roots;
    std::string out;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (i) out += ", ";
        out += roots[i];
        if (i == 0) out += " (the working directory)";
    }
    const std::string installed = InstalledDataDirectory();
    // The installed folder is shown only when no root has exactly its text. It is then marked
    // missing, because SetupPaths adds it when it is a folder.
    if (!installed.empty() && std::find(roots.begin(), roots.end(), installed) == roots.end()) {
        if (!out.empty()) out += ", ";
        out += installed + " (the installed data, missing)";
    }
    return out;
}

void SetupPathsFromWorkingDirectory() {
    char buffer[4096];
    // If getcwd fails, "." is used, and being one character it is not taken as a root by
    // AddDataRoots.
    std::string cwd = getcwd(buffer, sizeof(buffer)) ? buffer : ".";
    SetupPaths("Velmora", cwd);
}

bool PathsSetUp() {
    return State().setUp;
}

const char* DataKindFolder(int kind) {
    // Kinds below 0, and 5 and above, fall to User; graphics and map files share one folder.
    switch (kind) {
        case kDataFont:
            return "Font";
        case kDataGraphics:
        case kDataMap:
            return "Graphics";
        case kDataAudio:
            return "Audio";
        case kDataMovies:
            return "Movies";
        default:
            return "User";
    }
}

bool OpenPictureFile(const std::string& name, DataFile* file, std::string* opened) {
    // A name with a folder of its own is taken as it is.
    if (English() && name.find_first_of("/\\") == std::string::npos) {
        const std::string english = kEnglishPictureFolder + name;
        if (OpenDataFile(kDataGraphics, english, file, OpenMode::kRead)) {
            *opened = english;
            return true;
        }
    }
    *opened = name;
    return OpenDataFile(kDataGraphics, name, file, OpenMode::kRead);
}

bool OpenDataFile(int kind, const std::string& name, DataFile* file, OpenMode mode) {
    if (name.empty()) return false;
    // The name as given comes first, relative to the working directory or absolute, before the
    // paths are set up.
    if (TryOpen(name, file, mode)) return true;
    if (HasDrive(name)) return false;
    if (!PathsSetUp()) SetupPathsFromWorkingDirectory();
    // Leading slashes and backslashes are removed so that Join does not make the name absolute and
    // skip the root; "\User\x" becomes "User\x".
    std::string relative = name;
    while (!relative.empty() && (relative[0] == '\\' || relative[0] == '/')) relative.erase(0, 1);
    // The player's own files come before those of the data tree.
    if (kind >= kDataUser) {
        const std::string user = UserDirectory();
        if (!user.empty() && TryOpen(Join(user, relative), file, mode)) return true;
    }
    // Roots are tried in their order, so the working directory is searched before --data folders,
    // CdPath and the installed data.
    for (const std::string& root : State().roots) {
        if (TryOpen(Join(Join(root, DataKindFolder(kind)), relative), file, mode)) return true;
    }
    return false;
}

std::string FindDataFile(int kind, const std::string& name) {
    DataFile file;
    if (!OpenDataFile(kind, name, &file, OpenMode::kRead)) return {};
    return file.Path();
}

bool ReadDataFile(int kind, const std::string& name, std::vector<uint8_t>* out, size_t maxSize) {
    out->clear();
    DataFile file;
    if (!OpenDataFile(kind, name, &file, OpenMode::kRead)) return false;
    const int64_t size = file.Size();
    if (size < 0 || static_cast<uint64_t>(size) > maxSize) return false;
    out->resize(static_cast<size_t>(size));
    if (file.Read(out->data(), out->size()) == out->size()) return true;
    out->clear();
    return false;
}

std::string UserDirectory() {
    if (!PathsSetUp()) SetupPathsFromWorkingDirectory();
    std::string userPath;
    ReadRegString("", "UserPath", &userPath, "");
    // Settings of five characters or fewer fall back to the player's data folder. A longer one
    // gets slashes, a trailing slash and case matching through ResolvePath.
    if (userPath.size() > 5) {
        std::replace(userPath.begin(), userPath.end(), '\\', '/');
        if (userPath.back() != '/') userPath += '/';
        return ResolvePath(userPath);
    }
    return PlayerDataDirectory();
}

std::string PlayerDataDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is used only when it is an absolute path. Otherwise HOME gives the base, and
    // failing that the user's password entry.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* env = std::getenv("HOME");
        std::string home = env ? env : "";
        if (home.empty()) {
            if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
        }
        if (home.empty()) return {};
        base = Join(home, ".local/share");
    }
    return Join(base, "velmora/");
}

bool MakeUserDirectory(std::string* error) {
    const std::string dir = UserDirectory();
    if (dir.empty()) {
        *error = "There is no home folder to keep saves and screenshots in (HOME is not set).";
        return false;
    }
    std::error_code ec;
    // Failure is judged by whether the folder exists afterwards; ec only adds its reason to the
    // message.
    std::filesystem::create_directories(dir, ec);
    if (!IsDirectory(dir)) {
        *error = "The folder " + dir + " cannot be created";
        if (ec) *error += " (" + ec.message() + ")";
        *error += ".";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        *error = "The folder " + dir + " cannot be written (" + std::strerror(errno) + ").";
        return false;
    }
    return true;
}

void ResetPaths() {
    State() = PathState();
}

}  // namespace velmora
