/*
 * Exercises the software mixer, which turns voices (PCM buffers or streams) into interleaved
 * 16-bit stereo at the device rate; the headless output, which logs on a virtual clock and can
 * capture the mix; and the global output slot. Voices follow create, set volume or pan, play, then
 * mix, and a returned id of 0 means refusal. Dc16 builds constant-level PCM, and SoundingFrames
 * mixes one block and counts the frames that are not silent. That count is how length, resampling
 * and looping are measured.
 */
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/headless/headless_audio.h"

namespace velmora::platform {
namespace {

// Half of full scale, so a gain of 1 fits without clipping. At -600 the expected sample is 16384 ×
// 0.50119 ≈ 8212.
constexpr int16_t kLevel = 16384;

// Writes frames × channels little-endian samples, low byte first. The cast to uint16_t before
// shifting keeps a negative value's high byte.
std::vector<uint8_t> Dc16(size_t frames, int channels, int16_t value = kLevel) {
    std::vector<uint8_t> b;
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) {
        b.push_back(static_cast<uint8_t>(value & 0xFF));
        b.push_back(static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF));
    }
    return b;
}

AudioFormat Format(int rate, int channels = 1, int bits = 16) {
    AudioFormat f;
    f.sampleRate = rate;
    f.channels = channels;
    f.bitsPerSample = bits;
    return f;
}

// Frames of the mixed output that carry sound, mixing in one block.
size_t SoundingFrames(AudioMixer& mixer, size_t block) {
    // Output is stereo interleaved, so a block of n frames needs 2n samples. A frame counts as
    // sounding if either side is not zero.
    std::vector<int16_t> out(block * 2);
    mixer.Mix(out.data(), block);
    size_t n = 0;
    for (size_t i = 0; i < block; ++i) n += (out[2 * i] != 0 || out[2 * i + 1] != 0);
    return n;
}

TEST(AudioMixer, VolumeIsInHundredthsOfADecibel) {
    struct Case {
        int volume;
        double gain;
    };
    // Gain is 10^(volume / 2000): -600 gives 0.50119 and -2000 gives 0.1. -10000 and below give
    // silence, and anything above 0 is held at full.
    const Case cases[] = {{0, 1.0},       {-600, 0.50119}, {-2000, 0.1},
                          {-6000, 0.001}, {-10000, 0.0},   {500, 1.0},  // above full is full
                          {-20000, 0.0}};
    for (const Case& c : cases) {
        AudioMixer mixer(22050);
        auto pcm = Dc16(100, 1);
        VoiceId v = mixer.CreateVoice(Format(22050), pcm.data(), pcm.size(), "dc");
        ASSERT_TRUE(mixer.SetVolume(v, c.volume));
        ASSERT_TRUE(mixer.Play(v, false));
        std::vector<int16_t> out(20);
        mixer.Mix(out.data(), 10);
        // Frame 5 lies inside the 100-frame sound; its left and right samples are out[10] and
        // out[11].
        EXPECT_NEAR(out[10], kLevel * c.gain, 2.0) << "volume " << c.volume;
        EXPECT_EQ(out[10], out[11]) << "volume " << c.volume << " must not pan";
    }
}

TEST(AudioMixer, PanLowersTheOtherSide) {
    struct Case {
        int pan;
        double left, right;
    };
    // A positive pan lowers the left side by that many hundredths of a decibel, and a negative pan
    // lowers the right. ±10000 silences a side, and 30000 acts as 10000.
    const Case cases[] = {{0, 1, 1},         {-10000, 1, 0},     {10000, 0, 1},
                          {600, 0.50119, 1}, {-600, 1, 0.50119}, {30000, 0, 1}};
    for (const Case& c : cases) {
        AudioMixer mixer(22050);
        auto pcm = Dc16(100, 1);
        VoiceId v = mixer.CreateVoice(Format(22050), pcm.data(), pcm.size(), "dc");
        mixer.SetPan(v, c.pan);
        mixer.Play(v, false);
        std::vector<int16_t> out(20);
        mixer.Mix(out.data(), 10);
        EXPECT_NEAR(out[10], kLevel * c.left, 2.0) << "pan " << c.pan;
        EXPECT_NEAR(out[11], kLevel * c.right, 2.0) << "pan " << c.pan;
    }
}

TEST(AudioMixer, ResamplesToTheDeviceRate) {
    struct Case {
        int rate, channels, bits, deviceRate;
        size_t frames, expected;
    };
    // Expected frames are frames × deviceRate / rate. For example, 1000 frames at 11025 Hz become
    // 2000 at 22050 Hz, 100 frames at 8000 Hz become 600 at 48000 Hz, and one second at 22050 Hz
    // becomes 48000 frames.
    const Case cases[] = {
        {11025, 1, 16, 22050, 1000, 2000}, {22050, 1, 16, 22050, 777, 777},
        {44100, 2, 16, 22050, 1000, 500},  {22050, 2, 8, 44100, 300, 600},
        {8000, 1, 8, 48000, 100, 600},     {22050, 1, 16, 48000, 22050, 48000},
    };
    for (const Case& c : cases) {
        AudioMixer mixer(c.deviceRate);
        // Byte 200 sounds in both widths: above the 8-bit midpoint of 128, and not zero as a
        // 16-bit sample.
        std::vector<uint8_t> pcm(c.frames * static_cast<size_t>(c.channels * c.bits / 8), 200);
        VoiceId v =
            mixer.CreateVoice(Format(c.rate, c.channels, c.bits), pcm.data(), pcm.size(), "x");
        ASSERT_NE(v, 0);
        mixer.Play(v, false);
        // The block is 100 frames longer than the sound, so the count also proves the tail is
        // silent.
        EXPECT_EQ(SoundingFrames(mixer, c.expected + 100), c.expected)
            << c.rate << " Hz to " << c.deviceRate << " Hz";
        EXPECT_FALSE(mixer.IsPlaying(v));
        size_t pos = 99;
        EXPECT_TRUE(mixer.GetPosition(v, &pos));
        EXPECT_EQ(pos, 0u) << "a voice that ended goes back to the start";
    }
}

TEST(AudioMixer, ConvertsEightBitAndStereoSamples) {
    AudioMixer mixer(22050);
    // Eight-bit samples are unsigned and become (s − 128) × 256: 255 gives 32512, 0 gives -32768,
    // and 128 gives 0.
    const uint8_t pcm8[] = {255, 0, 128, 128};  // stereo frames: (loud, quiet), (zero, zero)
    VoiceId v = mixer.CreateVoice(Format(22050, 2, 8), pcm8, sizeof pcm8, "8bit");
    mixer.Play(v, false);
    std::vector<int16_t> out(4);
    mixer.Mix(out.data(), 2);
    EXPECT_EQ(out[0], 127 * 256);
    EXPECT_EQ(out[1], -32768);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

TEST(AudioMixer, RefusesFormatsItCannotPlay) {
    AudioMixer mixer(22050);
    auto pcm = Dc16(10, 2);
    // Refused in turn: 24-bit samples, three channels, no channels, a 500 Hz rate, 3 bytes where a
    // stereo 16-bit frame needs 4, and no data. Unknown id 42 is refused by every call.
    EXPECT_EQ(mixer.CreateVoice(Format(22050, 1, 24), pcm.data(), pcm.size(), "x"), 0);
    EXPECT_EQ(mixer.CreateVoice(Format(22050, 3, 16), pcm.data(), pcm.size(), "x"), 0);
    EXPECT_EQ(mixer.CreateVoice(Format(22050, 0, 16), pcm.data(), pcm.size(), "x"), 0);
    EXPECT_EQ(mixer.CreateVoice(Format(500, 1, 16), pcm.data(), pcm.size(), "x"), 0);
    EXPECT_EQ(mixer.CreateVoice(Format(22050, 2, 16), pcm.data(), 3, "x"), 0);  // no whole frame
    EXPECT_EQ(mixer.CreateVoice(Format(22050, 1, 16), nullptr, 0, "x"), 0);
    EXPECT_FALSE(mixer.Play(42, false));
    EXPECT_FALSE(mixer.SetVolume(42, 0));
    EXPECT_EQ(mixer.DuplicateVoice(42), 0);
}

TEST(AudioMixer, DuplicatesShareOneBufferAndPlayOnTheirOwn) {
    AudioMixer mixer(22050);
    auto pcm = Dc16(1000, 1);
    VoiceId a = mixer.CreateVoice(Format(22050), pcm.data(), pcm.size(), "a");
    mixer.SetVolume(a, -600);
    VoiceId b = mixer.DuplicateVoice(a);
    ASSERT_NE(b, 0);
    VoiceInfo ia, ib;
    ASSERT_TRUE(mixer.Describe(a, &ia));
    ASSERT_TRUE(mixer.Describe(b, &ib));
    EXPECT_EQ(ia.buffer, ib.buffer);
    EXPECT_EQ(ib.bufferUsers, 2);
    // A duplicate shares the buffer and label, but its volume starts at 0 rather than copying
    // -600. bufferUsers counts the voices on the buffer.
    EXPECT_EQ(ib.volume, 0) << "a duplicate starts at full volume";
    EXPECT_EQ(ib.label, "a");

    mixer.Play(a, false);
    EXPECT_FALSE(mixer.IsPlaying(b));
    // The duplicate outlives the voice it was made from.
    ASSERT_TRUE(mixer.DestroyVoice(a));
    ASSERT_TRUE(mixer.Describe(b, &ib));
    EXPECT_EQ(ib.bufferUsers, 1);
    mixer.Play(b, false);
    EXPECT_EQ(SoundingFrames(mixer, 1200), 1000u);
}

TEST(AudioMixer, LoopingVoicesWrapAndStoppedVoicesKeepTheirPlace) {
    AudioMixer mixer(22050);
    auto pcm = Dc16(100, 1);
    VoiceId v = mixer.CreateVoice(Format(22050), pcm.data(), pcm.size(), "loop");
    mixer.Play(v, true);
    // 1050 frames of a 100-frame loop make ten whole passes plus 50, so the position is 50 and
    // every frame sounds.
    EXPECT_EQ(SoundingFrames(mixer, 1050), 1050u);
    size_t pos = 0;
    mixer.GetPosition(v, &pos);
    EXPECT_EQ(pos, 50u);
    EXPECT_TRUE(mixer.IsPlaying(v));

    mixer.Stop(v);
    EXPECT_EQ(SoundingFrames(mixer, 10), 0u);
    mixer.GetPosition(v, &pos);
    EXPECT_EQ(pos, 50u);
    // Play without the loop flag runs from there to the end.
    mixer.Play(v, false);
    EXPECT_EQ(SoundingFrames(mixer, 200), 50u);
    EXPECT_EQ(mixer.TakeFinished(), std::vector<VoiceId>{v});

    // Moving on without mixing keeps the same count.
    mixer.Play(v, true);
    // The earlier end reset the position to 0, so Advance(250) on the loop gives 250 mod 100 = 50.
    mixer.Advance(250);
    mixer.GetPosition(v, &pos);
    EXPECT_EQ(pos, 50u);
}

// A stream of `total` frames of a constant value that counts how often it was rewound.
class CountingStream : public AudioStream {
  public:
    explicit CountingStream(size_t total) : total_(total) {}
    AudioFormat Format() const override {
        AudioFormat f;
        f.sampleRate = 22050;
        return f;
    }
    size_t Read(int16_t* out, size_t frames) override {
        // Odd-sized pieces, as a decoder gives them.
        size_t n = std::min({frames, total_ - done_, size_t{333}});
        for (size_t i = 0; i < n; ++i) out[i] = kLevel;
        done_ += n;
        return n;
    }
    bool Rewind() override {
        done_ = 0;
        // rewinds must point at a counter before the stream is played.
        ++*rewinds;
        return true;
    }
    int* rewinds = nullptr;

  private:
    size_t total_;
    size_t done_ = 0;
};

TEST(AudioMixer, StreamsPlayEveryFrameAndLoop) {
    AudioMixer mixer(22050);
    int rewinds = 0;
    auto stream = std::make_unique<CountingStream>(5000);
    stream->rewinds = &rewinds;
    VoiceId v = mixer.CreateStreamVoice(std::move(stream), "music");
    ASSERT_NE(v, 0);
    EXPECT_EQ(mixer.DuplicateVoice(v), 0) << "streams cannot be duplicated";
    mixer.Play(v, false);
    // Without the loop flag, exactly the stream's 5000 frames sound in a 6000-frame block.
    EXPECT_EQ(SoundingFrames(mixer, 6000), 5000u);
    EXPECT_FALSE(mixer.IsPlaying(v));

    mixer.Play(v, true);
    // All 12000 frames sound with no gap. That needs one rewind to restart after the earlier end
    // and at least two more as the 5000-frame stream runs out while looping.
    EXPECT_EQ(SoundingFrames(mixer, 12000), 12000u);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_GE(rewinds, 3);
}

TEST(HeadlessAudio, LogsWhatIsPlayedOnTheVirtualClock) {
    uint32_t clock = 1000;
    HeadlessAudio audio(22050, [&] { return clock; });
    // 2205 frames at 22050 Hz last 100 ms, so a start at 1000 is still playing at 1050 and has
    // ended by 1120. The end is logged between 1100 and 1110.
    auto pcm = Dc16(2205, 1);  // 100 ms
    VoiceId v = audio.CreateVoice(Format(22050), pcm.data(), pcm.size(), "Btn.wav");
    audio.SetVolume(v, -300);
    audio.SetPan(v, 1500);
    audio.Play(v, false);
    clock = 1050;
    EXPECT_TRUE(audio.IsPlaying(v));
    clock = 1120;
    EXPECT_FALSE(audio.IsPlaying(v));
    VoiceId d = audio.DuplicateVoice(v);
    audio.Play(d, true);
    audio.Play(d, true);  // already playing: not a second start
    clock = 2000;
    audio.Stop(d);
    audio.DestroyVoice(d);

    const auto& log = audio.Log();
    // Seven entries: create, play, end, duplicate, play, stop and destroy. SetVolume and SetPan
    // make no entry but show on the play entry, and the second Play of a voice already playing is
    // not logged.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].kind, AudioLogEntry::kCreate);
    EXPECT_EQ(log[1].kind, AudioLogEntry::kPlay);
    EXPECT_EQ(log[1].timeMs, 1000u);
    EXPECT_EQ(log[1].label, "Btn.wav");
    EXPECT_EQ(log[1].volume, -300);
    EXPECT_EQ(log[1].pan, 1500);
    EXPECT_EQ(log[2].kind, AudioLogEntry::kEnd);
    EXPECT_GE(log[2].timeMs, 1100u);
    EXPECT_LE(log[2].timeMs, 1110u);
    EXPECT_EQ(log[3].kind, AudioLogEntry::kDuplicate);
    EXPECT_EQ(log[4].kind, AudioLogEntry::kPlay);
    EXPECT_TRUE(log[4].loop);
    EXPECT_EQ(log[5].kind, AudioLogEntry::kStop);
    EXPECT_EQ(log[5].timeMs, 2000u);
    EXPECT_EQ(log[6].kind, AudioLogEntry::kDestroy);
    EXPECT_NE(audio.LogText().find("1000 play Btn.wav vol=-300 pan=1500"), std::string::npos);
}

TEST(HeadlessAudio, CapturesTheMixedSoundWhenAsked) {
    HeadlessAudio audio(22050);
    audio.SetCapture(true);
    auto pcm = Dc16(2205, 1);
    VoiceId v = audio.CreateVoice(Format(22050), pcm.data(), pcm.size(), "dc");
    audio.SetPan(v, kPanLeft);
    audio.Play(v, false);
    // 200 ms is 4410 stereo frames. Panned fully left, the left side holds kLevel and the right is
    // 0, and the sound stops after frame 2204.
    audio.AdvanceTo(200);
    const auto& out = audio.Captured();
    ASSERT_EQ(out.size(), 4410u * 2);
    EXPECT_EQ(out[0], kLevel);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2204 * 2], kLevel);
    EXPECT_EQ(out[2205 * 2], 0);
}

TEST(AudioOutput, TheSilentStandInRefusesEverything) {
    // With nothing installed, Audio() still returns an output that reports itself unavailable and
    // refuses voices. It is uninstalled again at the end so later tests start with no output.
    UninstallAudio();
    EXPECT_FALSE(AudioInstalled());
    AudioOutput& none = Audio();
    EXPECT_FALSE(none.Available());
    auto pcm = Dc16(10, 1);
    EXPECT_EQ(none.CreateVoice(Format(22050), pcm.data(), pcm.size(), "x"), 0);
    EXPECT_FALSE(none.IsPlaying(1));

    InstallAudio(std::make_unique<HeadlessAudio>());
    EXPECT_TRUE(Audio().Available());
    EXPECT_STREQ(Audio().Name(), "headless");
    UninstallAudio();
}

TEST(AudioOutput, DecibelsToGain) {
    EXPECT_FLOAT_EQ(DecibelsToGain(0), 1.0f);
    EXPECT_NEAR(DecibelsToGain(-2000), 0.1f, 1e-6);
    // -10000 maps to exactly 0, not 10^-5.
    EXPECT_FLOAT_EQ(DecibelsToGain(-10000), 0.0f);
}

}  // namespace
}  // namespace velmora::platform
