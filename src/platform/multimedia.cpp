/*
 * Parses the multimedia command strings and carries them out. ParseMediaCommand splits a command
 * into verb, file and repeat flag, and the two MultimediaCommands receivers act on the result.
 * RecordingCommands logs each command and answers by prefix rules. FilePlayerCommands keeps a list
 * of open files, each tied to the audio output and voice it was created on, and routes Open, Play,
 * Stop and Close to that list. ResolveGamePath turns a game path into an existing file on disk,
 * matching names without regard to case where the exact spelling is absent.
 */
#include "platform/multimedia.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/mp3_decoder.h"

namespace velmora::platform {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

int ParseMediaCommand(std::string_view text, MediaCommand* out) {
    text = TrimSpaces(text);
    // The verb is everything up to the first blank, so "Play  x.mp3" gives verb "Play" and rest
    // "x.mp3".
    size_t space = 0;
    while (space < text.size() && !std::isspace(static_cast<unsigned char>(text[space]))) ++space;
    std::string_view verb = text.substr(0, space);
    std::string_view rest = TrimSpaces(text.substr(space));
    MediaCommand c;
    if (SameText(verb, "open"))
        c.verb = MediaCommand::kOpen;
    else if (SameText(verb, "play"))
        c.verb = MediaCommand::kPlay;
    else if (SameText(verb, "stop"))
        c.verb = MediaCommand::kStop;
    else if (SameText(verb, "close"))
        c.verb = MediaCommand::kClose;
    else
        return kMediaErrUnknownCommand;

    std::string_view file;
    std::string_view tail;
    // A quoted name may hold blanks and ends at the next quote, so a quoted a b.mp3 followed by
    // repeat gives that file and the tail "repeat"; an unclosed quote counts as no file name.
    if (!rest.empty() && rest.front() == '"') {
        size_t end = rest.find('"', 1);
        if (end == std::string_view::npos) return kMediaErrNoFileName;
        file = rest.substr(1, end - 1);
        tail = TrimSpaces(rest.substr(end + 1));
    } else {
        // Without quotes the name ends before a final "repeat" keyword, if any.
        size_t last = rest.find_last_of(" \t");
        // For "play music\x.mp3 repeat" the name is music\x.mp3, while "open a b.mp3" keeps all of
        // "a b.mp3" as the name.
        if (last != std::string_view::npos && SameText(rest.substr(last + 1), "repeat")) {
            file = TrimSpaces(rest.substr(0, last));
            tail = rest.substr(last + 1);
        } else {
            file = rest;
        }
    }
    if (file.empty()) return kMediaErrNoFileName;
    if (!tail.empty()) {
        // Only Play accepts a tail, and only the word repeat, so "open x.mp3 repeat" fails with
        // kMediaErrBadKeyword.
        if (c.verb != MediaCommand::kPlay || !SameText(tail, "repeat")) return kMediaErrBadKeyword;
        c.repeat = true;
    }
    // *out is written only once the whole command has been accepted.
    c.file = std::string(file);
    *out = std::move(c);
    return kMediaOk;
}

// --- RecordingCommands

int RecordingCommands::Send(const char* command) {
    // A null command is recorded as an empty string.
    std::string text = command ? command : "";
    commands_.push_back(text);
    // Rules are tried in the order FailWhen added them, and the first matching prefix wins; an
    // empty prefix matches every command.
    for (const auto& [prefix, code] : failures_) {
        if (text.compare(0, prefix.size(), prefix) == 0) return code;
    }
    return kMediaOk;
}

void RecordingCommands::FailWhen(const std::string& prefix, int code) {
    failures_.emplace_back(prefix, code);
}

// --- FilePlayerCommands

FilePlayerCommands::~FilePlayerCommands() {
    // Voices made on an output that Audio() no longer returns are left alone.
    for (OpenFile& f : open_) {
        if (&Audio() == f.output) f.output->DestroyVoice(f.voice);
    }
}

int FilePlayerCommands::Send(const char* command) {
    MediaCommand c;
    int err = ParseMediaCommand(command ? command : "", &c);
    if (err != kMediaOk) return err;
    switch (c.verb) {
        case MediaCommand::kOpen:
            return Open(c.file);
        case MediaCommand::kPlay:
            return Play(c.file, c.repeat);
        case MediaCommand::kStop:
            return Stop(c.file);
        case MediaCommand::kClose:
            return Close(c.file);
    }
    // Reached only if verb holds a value outside the four enumerators.
    return kMediaErrUnknownCommand;
}

FilePlayerCommands::OpenFile* FilePlayerCommands::Find(const std::string& file) {
    for (OpenFile& f : open_) {
        // A linear scan with a comparison that ignores case, so "MUSIC.MP3" finds an entry opened
        // as "music.mp3".
        if (SameText(f.name, file)) return &f;
    }
    return nullptr;
}

const FilePlayerCommands::OpenFile* FilePlayerCommands::Find(const std::string& file) const {
    for (const OpenFile& f : open_) {
        if (SameText(f.name, file)) return &f;
    }
    return nullptr;
}

bool FilePlayerCommands::IsOpen(const std::string& file) const {
    return Find(file) != nullptr;
}

VoiceId FilePlayerCommands::VoiceOf(const std::string& file) const {
    const OpenFile* f = Find(file);
    return f ? f->voice : 0;
}

int FilePlayerCommands::Open(const std::string& file) {
    // Names are compared without regard to case, so opening "A.MP3" after "a.mp3" is refused.
    if (Find(file)) return kMediaErrAlreadyOpen;
    std::string path = ResolveGamePath(file);
    // A relative name not found from the working directory is looked for in the data folders.
    const bool relative = !file.empty() && file[0] != '/' && file[0] != '\\';
    // Folders are tried in the order given, and the search stops at the first one that resolves.
    for (size_t i = 0; path.empty() && relative && i < folders_.size(); ++i) {
        path = ResolveGamePath(folders_[i] + "/" + file);
    }
    if (path.empty()) return kMediaErrFileNotFound;
    std::unique_ptr<AudioStream> stream = OpenMp3Stream(path);
    if (!stream) return kMediaErrCannotPlay;
    AudioOutput& output = Audio();
    // The voice takes ownership of the decoder stream; 0 means the output could not make one.
    VoiceId voice = output.CreateStreamVoice(std::move(stream), file);
    if (voice == 0) return kMediaErrCannotPlay;
    // Stores the name as given rather than the resolved path, and the output the voice belongs to,
    // so later calls can tell whether Audio() has since changed.
    open_.push_back({file, &output, voice});
    return kMediaOk;
}

int FilePlayerCommands::Play(const std::string& file, bool repeat) {
    OpenFile* f = Find(file);
    if (!f) return kMediaErrNotOpen;
    // A file whose output has been replaced cannot be played until it is closed and opened again.
    if (&Audio() != f->output || !f->output->Play(f->voice, repeat)) return kMediaErrCannotPlay;
    return kMediaOk;
}

int FilePlayerCommands::Stop(const std::string& file) {
    OpenFile* f = Find(file);
    if (!f) return kMediaErrNotOpen;
    // On a replaced output nothing is stopped, yet success is still reported.
    if (&Audio() == f->output) f->output->Stop(f->voice);
    return kMediaOk;
}

int FilePlayerCommands::Close(const std::string& file) {
    OpenFile* f = Find(file);
    if (!f) return kMediaErrNotOpen;
    // A voice on an output that has since been replaced went away with it.
    if (&Audio() == f->output) f->output->DestroyVoice(f->voice);
    // Turns the pointer from Find into an index; f must not be used after the erase.
    open_.erase(open_.begin() + (f - open_.data()));
    return kMediaOk;
}

// --- paths

std::string ResolveGamePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::string p = path;
    // Backslashes become slashes before anything else, so a path written with '\' between folders
    // is walked like one written with '/'.
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) return {};
    std::error_code ec;
    // A path that already names a regular file as written is returned unchanged, without a walk.
    if (fs::is_regular_file(p, ec)) return p;

    // The walk starts at the root for absolute paths and otherwise at the working directory, so a
    // relative match comes back prefixed with "./".
    fs::path current = p.front() == '/' ? fs::path("/") : fs::path(".");
    size_t start = 0;
    while (start < p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(start, slash - start);
        start = slash + 1;
        // Doubled slashes and "." parts are skipped.
        if (part.empty() || part == ".") continue;
        fs::path next = current / part;
        if (!fs::exists(next, ec)) {
            bool found = false;
            // Errors go to ec, and a folder that cannot be listed yields no entries; the first
            // entry in listing order whose name matches without regard to case is taken.
            for (const fs::directory_entry& e : fs::directory_iterator(current, ec)) {
                if (strcasecmp(e.path().filename().c_str(), part.c_str()) == 0) {
                    next = e.path();
                    found = true;
                    break;
                }
            }
            if (!found) return {};
        }
        current = next;
    }
    // The last part must name a regular file, not a folder.
    if (!fs::is_regular_file(current, ec)) return {};
    return current.string();
}

}  // namespace velmora::platform
