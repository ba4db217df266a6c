// The music library: a shared library of its own (libmp3.so) that plays one numbered MP3 file at
// a time, in a loop, by sending multimedia command strings, and stops it again. The game calls
// only mp3play and mp3stop. The commands go to the device given with SetCommandDevice (the real
// file player at start-up, a recording one in tests); without one every command fails.
#pragma once

#include <cstdint>

#define VELMORA_MP3_EXPORT __attribute__((visibility("default")))

namespace velmora::platform {
class MultimediaCommands;
}

extern "C" {
// Stops and closes the file started before, if any, then opens ".\MP3\%02d.mp3" formatted with n
// and plays it in a loop. The result is the error code of the play command, 0 on success.
VELMORA_MP3_EXPORT int32_t mp3play(int32_t n);
// Stops and closes the file started before, if any.
VELMORA_MP3_EXPORT void mp3stop(void);
}

namespace velmora::mp3 {

// The receiver of the library's command strings; not owned. Null sends nothing and every command
// answers kMediaErrNoDevice.
VELMORA_MP3_EXPORT void SetCommandDevice(platform::MultimediaCommands* device);
VELMORA_MP3_EXPORT platform::MultimediaCommands* CommandDevice();

}  // namespace velmora::mp3
