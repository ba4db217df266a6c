// The video viewer, reached from the main menu. It opens on its own list of the videos it can
// find: the game's (the Movies folder of every data root) and the player's (the player's folder
// and its Movies folder), with a line where a path can be typed. Up and Down choose, Enter or a
// click plays; what is typed and then Enter plays that path (a name alone is looked for in the
// Movies folders). Everything happens inside the frame loop: nothing waits for an outside
// program. A playing file is shown frame by frame at (0, 30); a file it cannot play, or a frame
// it cannot show, is named with the reason. Esc or a click while playing goes back to the list;
// Esc on the list goes back to the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/video.h"
#include "shell/screen.h"

namespace velmora {

// A video the list offers: its file name, its full path and where it was found.
struct VideoEntry {
    std::string name;
    std::string path;
    bool players = false;  // in the player's folder, not the game's
};

// The AVI files (any letter case of ".avi") directly inside each folder, sorted by name within a
// folder, in the folders' order; a name already listed from an earlier folder is left out.
// Folders that do not exist are skipped. `players` marks the entries of the folders from
// `firstPlayers` on.
std::vector<VideoEntry> FindVideos(const std::vector<std::string>& folders, size_t firstPlayers);

class VideoViewerScreen : public Screen {
  public:
    // The list's place and rows.
    static constexpr int kListX = 70, kListY = 92, kRowHeight = 22, kRows = 12;

    const char* Name() const override { return "VideoViewer"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    void OnKeyRelease(int key, int repeat, uint32_t flags) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;

    // Plays a file (a path, or a name of the Movies folders); when it cannot be opened the list
    // stays and tells why. A file chosen replaces the clip shown so far.
    void Play(const std::string& path);
    // True while the list is shown (no clip playing).
    bool Choosing() const { return !video_; }
    const std::vector<VideoEntry>& Entries() const { return entries_; }
    int Selected() const { return selected_; }
    const std::string& Typed() const { return typed_; }

    // The clip being shown, or null while the list is shown.
    media::VideoClip* Clip() const { return video_.get(); }
    // What the screen tells about the chosen file when it cannot be played, or about the frame
    // that could not be shown (in UTF-8); empty while all goes well.
    std::string Message() const;
    // For scripted runs: "viewer=list" or "viewer=playing", the entries, the selected one, the
    // typed path, the file and the message (UTF-8, spaces as '_').
    std::string Describe() const override;
    // The folders the list is made from: the game's Movies folders, then the player's.
    static std::vector<std::string> VideoFolders(size_t* firstPlayers);

  private:
    void DrawList(graphics::Canvas& canvas, int mouseX, int mouseY);
    // The entry under a point of the screen, -1 for none.
    int EntryAt(int x, int y) const;
    void BackToList();
    // What went wrong and why, when something did.
    bool Problem(std::string* what, std::string* why) const;
    std::unique_ptr<media::VideoClip> video_;
    std::vector<VideoEntry> entries_;
    int selected_ = 0;
    int firstShown_ = 0;
    std::string typed_;   // the path being typed
    bool shift_ = false;  // Shift is held: capitals, '_' and ':' on the path line
    std::string name_;    // file name of the last choice
    std::string error_;   // why it could not be opened
};

}  // namespace velmora
