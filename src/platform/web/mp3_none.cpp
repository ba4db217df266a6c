// MP3 in the browser build: not decoded yet, so the music stays silent (the game goes on without
// it, as on a desktop without a sound device). The browser's own decoder is to take this place.
#include "platform/mp3_decoder.h"

namespace velmora::platform {

std::unique_ptr<AudioStream> OpenMp3Stream(const std::string&) {
    return nullptr;
}

int64_t Mp3LengthMs(const std::string&) {
    return -1;
}

bool DecodeMp3(const std::string&, AudioFormat*, std::vector<int16_t>*) {
    return false;
}

}  // namespace velmora::platform
