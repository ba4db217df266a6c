// MP3 files decoded with libmpg123 into 16-bit samples: as a stream for playing, whole for tools
// and tests, or only measured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace velmora::platform {

// A stream over the file at path, or null (the file cannot be opened or is not MP3).
std::unique_ptr<AudioStream> OpenMp3Stream(const std::string& path);

// Length of the file in milliseconds, -1 when it cannot be read.
int64_t Mp3LengthMs(const std::string& path);

// The whole file; false when it cannot be read.
bool DecodeMp3(const std::string& path, AudioFormat* format, std::vector<int16_t>* samples);

}  // namespace velmora::platform
