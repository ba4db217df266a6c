// Checks of the sounds and music that the build makes with our synthesizer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/wav_file.h"
#include "mp3/mp3.h"
#include "platform/headless/headless_audio.h"
#include "platform/mp3_decoder.h"
#include "platform/multimedia.h"

namespace velmora::media {
namespace {

// Directory of the generated assets; VELMORA_BINARY_DIR must expand to a string literal, because
// it is joined to "/data" by literal concatenation when compiling.
const std::string kData = VELMORA_BINARY_DIR "/data";

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty vector, so the
// ReadWav assertions that follow fail and report the sound's name.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rebuilds 16-bit samples from little-endian byte pairs. For example, bytes 0x34, 0x12 give
// 0x1234. An odd trailing byte is dropped by the halving.
std::vector<int16_t> Samples(const WavSound& s) {
    std::vector<int16_t> out(s.pcm.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(s.pcm[2 * i] | (s.pcm[2 * i + 1] << 8));
    return out;
}

// Twelve single names plus the numbered families (6+4+3+10+3+2+2+4+4+10 = 48) make the 60 files.
TEST(GeneratedSounds, EverySoundTheGamePlaysIsThere) {
    std::vector<std::string> names = {"Btn",      "MsgOpen", "MsgClose",   "MsgDown",
                                      "rain",     "snow",    "Winend",     "OverLost",
                                      "compelet", "BigBow1", "RockFight1", "TopStart"};
    // Appends stem1 through stemN; numbering starts at 1, not 0.
    auto family = [&](const char* stem, int count) {
        for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
    };
    family("Eagle", 6);
    family("Sword", 4);
    family("WarBegin", 3);
    family("Die", 10);
    family("Bow", 3);
    family("BMan", 2);
    family("Horse", 2);
    family("death", 4);
    family("StoneDown", 4);
    family("TopEnd", 10);
    // Guards the list itself, so a typo in a family count is caught before any file is read.
    ASSERT_EQ(names.size(), 60u);
    for (const std::string& name : names) {
        auto bytes = ReadFile(kData + "/Audio/" + name + ".wav");
        WavSound sound;
        ASSERT_EQ(ReadWav(bytes.data(), bytes.size(), &sound), WavError::kNone) << name;
        EXPECT_EQ(sound.format.sampleRate, 22050) << name;
        EXPECT_EQ(sound.format.channels, 1) << name;
        EXPECT_EQ(sound.format.bitsPerSample, 16) << name;
        // A canonical file is the 44-byte RIFF/fmt/data header followed directly by the samples,
        // with no extra chunks.
        EXPECT_EQ(bytes.size(), 44 + sound.pcm.size()) << name << " is not canonical";
        EXPECT_FALSE(sound.truncated) << name;
        auto s = Samples(sound);
        // 22050/20 is 1102 samples (about 50 ms) at least; 22050*8 is 176400 samples (8 s) at
        // most.
        EXPECT_GE(s.size(), 22050u / 20) << name;
        EXPECT_LE(s.size(), 22050u * 8) << name;
        int peak = 0;
        // Widens to int before abs, so -32768 does not overflow.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
        // 32000 leaves a margin below the 16-bit limit of 32767.
        EXPECT_LT(peak, 32000) << name << " clips";
    }
}

TEST(GeneratedSounds, WeatherLoopsJoinWithoutAClick) {
    for (const char* name : {"rain", "snow"}) {
        auto bytes = ReadFile(kData + "/Audio/" + std::string(name) + ".wav");
        WavSound sound;
        ASSERT_EQ(ReadWav(bytes.data(), bytes.size(), &sound), WavError::kNone);
        auto s = Samples(sound);
        // The step from the last sample back to the first is no larger than the steps inside.
        double typical = 0;
        // The mean absolute step between neighbours; the int16 values are promoted to int, so the
        // difference cannot overflow.
        for (size_t i = 1; i < s.size(); ++i) typical += std::abs(s[i] - s[i - 1]);
        typical /= static_cast<double>(s.size() - 1);
        // Allows six typical steps plus 50. For example, a mean step of 100 lets the seam be at
        // most 649.
        EXPECT_LT(std::abs(s.front() - s.back()), 6 * typical + 50) << name;
    }
}

TEST(GeneratedMusic, TracksLastOneToTwoMinutesAndDecodeToTheirSource) {
    for (int t = 0; t < 10; ++t) {
        char name[16];
        // %02d gives the names "00" through "09".
        std::snprintf(name, sizeof name, "%02d", t);
        int64_t ms = platform::Mp3LengthMs(kData + "/MP3/" + name + ".mp3");
        EXPECT_GE(ms, 60000) << name;
        EXPECT_LE(ms, 120000) << name;
    }
    platform::AudioFormat format;
    std::vector<int16_t> decoded;
    // Only the first track is decoded and compared with the WAV it was encoded from.
    ASSERT_TRUE(platform::DecodeMp3(kData + "/MP3/00.mp3", &format, &decoded));
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.sampleRate, 22050);
    auto wavBytes = ReadFile(VELMORA_BINARY_DIR "/content/music/00.wav");
    WavSound source;
    ASSERT_EQ(ReadWav(wavBytes.data(), wavBytes.size(), &source), WavError::kNone);
    // Counts the source's samples as 16-bit mono at 22050 Hz. A tolerance of 0.05 s is about 1100
    // samples of padding or trimming.
    double sourceSeconds = static_cast<double>(source.pcm.size() / 2) / 22050;
    double decodedSeconds = static_cast<double>(decoded.size()) / 22050;
    EXPECT_NEAR(decodedSeconds, sourceSeconds, 0.05);
    // The length estimate, not only the full decode, must agree with the source.
    EXPECT_NEAR(platform::Mp3LengthMs(kData + "/MP3/00.mp3") / 1000.0, sourceSeconds, 0.05);
}

// The real chain: the music library sends its commands to the file player, which decodes the
// MP3 and plays it on the headless output.
class MusicPlayback : public ::testing::Test {
  protected:
    // The library sends relative paths such as ".\MP3\01.mp3", so the working directory moves to
    // the data directory. The platform takes ownership of the output; audio_ keeps a raw pointer
    // to drive its clock.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(kData);
        auto audio = std::make_unique<platform::HeadlessAudio>(22050);
        audio_ = audio.get();
        platform::InstallAudio(std::move(audio));
        player_ = std::make_unique<platform::FilePlayerCommands>();
        mp3::SetCommandDevice(player_.get());
    }
    // Reverse order of SetUp: the music stops while player and output still exist. The library
    // forgets the player before it is destroyed, and the working directory is restored last.
    void TearDown() override {
        mp3stop();
        mp3::SetCommandDevice(nullptr);
        player_.reset();
        platform::UninstallAudio();
        std::filesystem::current_path(old_);
    }
    std::filesystem::path old_;
    platform::HeadlessAudio* audio_ = nullptr;
    std::unique_ptr<platform::FilePlayerCommands> player_;
};

TEST_F(MusicPlayback, ALibraryTrackLoopsUntilStopped) {
    // Uses the same backslash path that mp3play sends, so the player's voice can be looked up by
    // it below.
    int64_t length = platform::Mp3LengthMs(".\\MP3\\01.mp3");
    audio_->SetCapture(true);
    ASSERT_EQ(mp3play(1), 0);
    // Only these first 3 s are captured to measure loudness.
    audio_->AdvanceBy(3000);
    audio_->SetCapture(false);
    int peak = 0;
    for (int16_t v : audio_->Captured()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 2000) << "the music is heard";

    // Runs a whole further track length, so a voice still playing proves looping rather than a
    // long first pass.
    audio_->AdvanceBy(static_cast<uint32_t>(length));
    platform::VoiceId v = player_->VoiceOf(".\\MP3\\01.mp3");
    ASSERT_NE(v, 0);
    EXPECT_TRUE(audio_->IsPlaying(v)) << "still playing after its length: it loops";
    mp3stop();
    // Stopping must close the file and destroy its voice, not just pause it.
    EXPECT_EQ(player_->OpenCount(), 0u);
    EXPECT_EQ(audio_->VoiceCount(), 0u);
    auto& log = audio_->Log();
    ASSERT_GE(log.size(), 3u);
    // The play is expected as the second log entry, with loop set by the library's repeat.
    EXPECT_EQ(log[1].kind, platform::AudioLogEntry::kPlay);
    EXPECT_EQ(log[1].label, ".\\MP3\\01.mp3");
    EXPECT_TRUE(log[1].loop);
    EXPECT_EQ(log.back().kind, platform::AudioLogEntry::kDestroy);
}

TEST_F(MusicPlayback, WithoutRepeatATrackEndsAfterItsLength) {
    int64_t length = platform::Mp3LengthMs("./MP3/02.mp3");
    // Verb and path are matched without regard to case, so this differently cased Open names the
    // same file as the next line.
    ASSERT_EQ(player_->Send("Open .\\mp3\\02.MP3"), platform::kMediaOk);
    ASSERT_EQ(player_->Send("open .\\MP3\\02.mp3"), platform::kMediaErrAlreadyOpen);
    ASSERT_EQ(player_->Send("Play .\\MP3\\02.mp3"), platform::kMediaOk);
    // Runs 100 ms past the length so the end has certainly been logged; its time must be within 20
    // ms of the length.
    audio_->AdvanceBy(static_cast<uint32_t>(length) + 100);
    const auto& log = audio_->Log();
    ASSERT_EQ(log.back().kind, platform::AudioLogEntry::kEnd);
    EXPECT_NEAR(static_cast<double>(log.back().timeMs), static_cast<double>(length), 20.0);
    EXPECT_EQ(player_->Send("Close .\\MP3\\02.mp3"), platform::kMediaOk);
}

}  // namespace
}  // namespace velmora::media
