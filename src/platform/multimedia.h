// Multimedia command strings, the way the music library talks to the sound system: "Open <file>",
// "Play <file>" with an optional "repeat", "Stop <file>" and "Close <file>". The file name is the
// device name (no alias), so every command names the file. Each command answers 0 or an error
// code. FilePlayerCommands plays the files for real (MP3 decoded with libmpg123) through the
// process's sound output; RecordingCommands only records what it was sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace velmora::platform {

// Results of a multimedia command.
enum MediaError : int {
    kMediaOk = 0,
    kMediaErrBadKeyword = 259,      // an unknown word after the file name
    kMediaErrUnknownCommand = 261,  // not one of Open, Play, Stop, Close
    kMediaErrNotOpen = 263,         // the file named is not open
    kMediaErrAlreadyOpen = 265,     // Open of a file that is open already
    kMediaErrNoFileName = 266,      // the command names no file
    kMediaErrFileNotFound = 275,
    kMediaErrCannotPlay = 277,  // the file cannot be decoded, or there is no sound output
    kMediaErrNoDevice = 278,    // nobody receives the commands
};

struct MediaCommand {
    enum Verb { kOpen, kPlay, kStop, kClose };
    Verb verb = kOpen;
    std::string file;
    bool repeat = false;
};

// Splits a command string. The verb is matched without regard to case; the file name runs up to
// the last word when that is "repeat" (Play only), and may be put in double quotes.
int ParseMediaCommand(std::string_view text, MediaCommand* out);

class MultimediaCommands {
  public:
    virtual ~MultimediaCommands() = default;
    virtual int Send(const char* command) = 0;
};

// Keeps every command it is sent. Answers 0, or the code set with FailWhen for commands beginning
// with a given text.
class RecordingCommands final : public MultimediaCommands {
  public:
    int Send(const char* command) override;
    void FailWhen(const std::string& prefix, int code);
    const std::vector<std::string>& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }

  private:
    std::vector<std::string> commands_;
    std::vector<std::pair<std::string, int>> failures_;
};

// Opens files named by path (relative to the current directory; '\' separates folders and the
// letter case of each part is not significant) and plays them through Audio(). Device names are
// compared without regard to case, like the file names they stand for.
class FilePlayerCommands final : public MultimediaCommands {
  public:
    FilePlayerCommands() = default;
    ~FilePlayerCommands() override;
    FilePlayerCommands(const FilePlayerCommands&) = delete;
    FilePlayerCommands& operator=(const FilePlayerCommands&) = delete;

    int Send(const char* command) override;

    // Folders in which a relative file name is looked for when the working directory lacks it (the
    // data roots: an installed copy is not started in its data folder).
    void SetSearchFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

    int Open(const std::string& file);
    int Play(const std::string& file, bool repeat);
    int Stop(const std::string& file);
    int Close(const std::string& file);
    bool IsOpen(const std::string& file) const;
    size_t OpenCount() const { return open_.size(); }
    // The voice playing an open file on its output, 0 when not open.
    VoiceId VoiceOf(const std::string& file) const;

  private:
    struct OpenFile {
        std::string name;
        AudioOutput* output = nullptr;
        VoiceId voice = 0;
    };
    OpenFile* Find(const std::string& file);
    const OpenFile* Find(const std::string& file) const;
    std::vector<OpenFile> open_;
    std::vector<std::string> folders_;
};

// The existing file a game path names: '\' becomes '/', and each part of the path that does not
// exist as written is matched without regard to case. Empty when there is no such file.
std::string ResolveGamePath(const std::string& path);

}  // namespace velmora::platform
