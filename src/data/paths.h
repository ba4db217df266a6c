// Data roots and the lookup of data files. The game names its files the old way ("gameset.gda",
// "\User\gamedate.1", any letter case); on this system a backslash is a slash and every part of a
// path is matched without regard to case. Each kind of file has its folder below every root:
//
//   kind 0: Font/   kinds 1, 2: Graphics/   kind 3: Audio/   kind 4: Movies/   5 and up: User/
#pragma once

#include <string>
#include <vector>

#include "data/byte_io.h"

namespace velmora {

inline constexpr int kDataFont = 0;
inline constexpr int kDataGraphics = 1;
inline constexpr int kDataMap = 2;
inline constexpr int kDataAudio = 3;
inline constexpr int kDataMovies = 4;
inline constexpr int kDataUser = 5;

inline constexpr int kMaxDataRoots = 20;

// Runs once per process (later calls do nothing): sets the registry application name, writes
// "Path", adds the working directory as the first root, then the roots added before (--data), the
// "CdPath" setting (if set) and last the installed data folder (InstalledDataDirectory) when it
// exists.
void SetupPaths(const std::string& appName, const std::string& workingDirectory);
// SetupPaths("Velmora", the current working directory).
void SetupPathsFromWorkingDirectory();
bool PathsSetUp();

// Adds every part of a ";"-separated list that is longer than one character as a root, up to 20
// roots in all.
void AddDataRoots(const std::string& list);
const std::vector<std::string>& DataRoots();

// The folder of a kind below a root, "Font", "Graphics", "Audio", "Movies" or "User".
const char* DataKindFolder(int kind);

// Tries the name directly (relative to the working directory, or absolute), then, unless it
// starts with a drive letter and a colon, for the user kinds (5 and up) the user directory, then
// each root's folder for the kind. The paths are set up
// from the working directory first if that has not happened yet. For kWrite the folder must exist
// and the file is created there (or the existing file of that name in any case is replaced).
bool OpenDataFile(int kind, const std::string& name, DataFile* file, OpenMode mode);
// The same search for a file that can be opened for reading; the full path, or "" if none.
std::string FindDataFile(int kind, const std::string& name);
// Reads a data file whole, found as OpenDataFile finds it and opened once; false when it is
// missing, cannot be read or is larger than maxSize bytes.
bool ReadDataFile(int kind, const std::string& name, std::vector<uint8_t>* out, size_t maxSize);

// The folder below Graphics/ and Movies/ that holds the English copies of the picture files and
// videos whose pictures carry words (buttons, titles, labels): the same pictures under the same
// names and indices, the words painted in English.
inline constexpr char kEnglishPictureFolder[] = "en/";

// Opens a picture file (an image library or an interface map) of the Graphics folders: in English
// its English copy when there is one, else the file itself. *opened is the name that was found,
// for reading from the same file again later.
bool OpenPictureFile(const std::string& name, DataFile* file, std::string* opened);

// Where save games, automatic saves, screenshots and every other file the game writes go, ending
// in "/": the "UserPath" setting when it is longer than 5 characters, else the player's data folder
// (PlayerDataDirectory). The data roots are only read, never written.
std::string UserDirectory();

// The player's data folder, ending in "/": $XDG_DATA_HOME/velmora/ when XDG_DATA_HOME is an
// absolute path, else ~/.local/share/velmora/. Empty when there is no home folder either.
std::string PlayerDataDirectory();

// Creates the user directory (and its parents) when missing and checks that it can be written.
// False with a message for the player naming the folder and the reason.
bool MakeUserDirectory(std::string* error);

// The data tree of an installed copy: the folder VELMORA_INSTALLED_DATA (relative to the folder of
// the program, or absolute) when the program was built with one; empty otherwise.
std::string InstalledDataDirectory();

// The places searched for data, for messages: each root, the working directory marked as such,
// and the installed data folder even when it is missing.
std::string DescribeDataSearch();

// Turns a game path into one of this system: "\" becomes "/", and every part is matched against
// what exists without regard to letter case (ASCII letters, never the second byte of a two-byte
// character). Parts that do not exist are kept as given.
std::string ResolvePath(const std::string& path);

// Compares two file names as the game does: ASCII letters in any case, other bytes exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// Forgets the roots, the user directory and the "set up" mark; for tests.
void ResetPaths();

}  // namespace velmora
