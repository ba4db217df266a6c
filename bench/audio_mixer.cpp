// Mixing cost: 10 ms of 44.1 kHz stereo output from many voices of different formats.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio_mixer.h"

namespace {

using velmora::platform::AudioFormat;
using velmora::platform::AudioMixer;

void BM_Mix10ms(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    AudioMixer mixer(44100);
    // One second of sound each, looping, so every voice plays throughout.
    std::vector<uint8_t> pcm(44100 * 4);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(i * 37);
    const AudioFormat formats[] = {{1, 22050, 16}, {2, 44100, 16}, {1, 11025, 8}, {2, 22050, 8}};
    for (int v = 0; v < voices; ++v) {
        const AudioFormat& f = formats[v % 4];
        auto id = mixer.CreateVoice(
            f, pcm.data(),
            static_cast<size_t>(f.sampleRate) * static_cast<size_t>(f.BytesPerFrame()), "v");
        mixer.SetVolume(id, -(v * 100));
        mixer.SetPan(id, (v % 2 ? 1 : -1) * v * 200);
        mixer.Play(id, true);
    }
    std::vector<int16_t> out(441 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 441);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per 10 ms of output");
}
BENCHMARK(BM_Mix10ms)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
