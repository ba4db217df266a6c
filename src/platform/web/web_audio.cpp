#include "platform/web/web_audio.h"

#include <emscripten.h>

namespace velmora::platform {

namespace {

WebAudio* g_audio = nullptr;

// The most frames the page asks for at once (it asks for 1024, or 2048 from a ScriptProcessor).
constexpr int kMostFrames = 16384;

}  // namespace

// Called by the page for its sound output: the address of the frames mixed, or null without sound.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* velmora_audio_mix(int frames) {
    if (!g_audio || frames <= 0 || frames > kMostFrames) return nullptr;
    return g_audio->Mix(static_cast<size_t>(frames));
}

std::unique_ptr<WebAudio> WebAudio::Open() {
    const int rate = EM_ASM_INT({ return Module['openAudio'] ? Module['openAudio']() : 0; });
    if (rate <= 0) return nullptr;
    std::unique_ptr<WebAudio> audio(new WebAudio(rate));
    g_audio = audio.get();
    EM_ASM({ Module['startAudio'](); });
    return audio;
}

WebAudio::~WebAudio() {
    // The page stops asking first, so the mixer is not used after this.
    EM_ASM({
        if (Module['stopAudio']) Module['stopAudio']();
    });
    g_audio = nullptr;
}

const int16_t* WebAudio::Mix(size_t frames) {
    buffer_.resize(frames * 2);
    Render(buffer_.data(), frames);
    return buffer_.data();
}

}  // namespace velmora::platform
