#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <type_traits>

namespace velmora::platform {

namespace {

// The record of sample rate, format and channels that SDL_OpenAudioDevice asks for and answers
// with, named through the function's own third parameter.
template <class>
struct DeviceFormatOf;
template <class R, class A, class B, class C, class D, class E>
struct DeviceFormatOf<R (*)(A, B, C, D, E)> {
    using Type = std::remove_cv_t<std::remove_pointer_t<C>>;
};
using DeviceFormat = DeviceFormatOf<decltype(&SDL_OpenAudioDevice)>::Type;

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlAudio> audio(new SdlAudio(rate));
    DeviceFormat want{};
    want.freq = audio->DeviceRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms at 44.1 kHz
    want.callback = &SdlAudio::Callback;
    want.userdata = audio.get();
    DeviceFormat have{};
    // No changes allowed: SDL converts to whatever the device really uses.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // Closing waits for a running callback, so the mixer is not used after this.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Callback(void* self, uint8_t* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    audio->Render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace velmora::platform
