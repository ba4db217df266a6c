#include "mp3/mp3.h"

#include <cstdio>

#include "platform/multimedia.h"

namespace velmora::mp3 {

namespace {

constexpr size_t kTextSize = 200;

// The library's own state, one per process.
struct LibraryState {
    bool playing = false;
    char path[kTextSize] = {};
    char command[kTextSize] = {};
    platform::MultimediaCommands* device = nullptr;
};
LibraryState g_state;

const char* const kOpen = "Open ";
const char* const kPlay = "Play ";
const char* const kStop = "Stop ";
const char* const kClose = "Close ";

// Builds prefix + path + suffix in the command buffer (always terminated, cut if too long) and
// sends it.
int Send(const char* prefix, const char* suffix = "") {
    if (std::snprintf(g_state.command, kTextSize, "%s%s%s", prefix, g_state.path, suffix) < 0)
        g_state.command[0] = '\0';
    if (!g_state.device) return platform::kMediaErrNoDevice;
    return g_state.device->Send(g_state.command);
}

// Stop and close of the file started before; their results do not matter.
void StopAndClose() {
    if (!g_state.playing) return;
    Send(kStop);
    Send(kClose);
    g_state.playing = false;
}

}  // namespace

void SetCommandDevice(platform::MultimediaCommands* device) {
    g_state.device = device;
}
platform::MultimediaCommands* CommandDevice() {
    return g_state.device;
}

}  // namespace velmora::mp3

extern "C" int32_t mp3play(int32_t n) {
    using namespace velmora::mp3;
    StopAndClose();
    std::snprintf(g_state.path, kTextSize, ".\\MP3\\%02d.mp3", static_cast<int>(n));
    Send(kOpen);
    int result = Send(kPlay, " repeat");
    // Marked as playing even when the play failed, so the next call still stops and closes it.
    g_state.playing = true;
    return result;
}

extern "C" void mp3stop(void) {
    velmora::mp3::StopAndClose();
}
