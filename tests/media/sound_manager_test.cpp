/*
 * Tests SoundManager on a HeadlessAudio output, with WAV bytes served from an in-memory map
 * through a replaceable file reader that counts every request. A PlaySound call loads the named
 * sample once into a cache keyed by its exact name. It plays one of the sample's copies with an
 * attenuation and pan worked out from loudness, volume and the point's offset from (320, 240). The
 * tests also cover the copy limit, failed loads, flushing, missing devices, settings, and
 * case-insensitive lookup on disk.
 */
#include "media/sound_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "media/wav_file.h"
#include "platform/headless/headless_audio.h"
#include "platform/settings_store.h"

namespace velmora::media {
namespace {

using platform::AudioLogEntry;
using platform::HeadlessAudio;

// 100 ms of a steady tone at 22,050 Hz.
std::vector<uint8_t> ToneWav(size_t frames = 2205) {
    // A square wave of ±8000 that flips every 10 frames, a 20-frame period, which is 1102.5 Hz at
    // 22050 Hz. The default 2205 frames last 100 ms.
    std::vector<uint8_t> pcm;
    for (size_t i = 0; i < frames; ++i) {
        int16_t v = (i % 20) < 10 ? 8000 : -8000;
        pcm.push_back(static_cast<uint8_t>(v & 0xFF));
        // Casting to uint16 before shifting takes the high byte of the two's-complement value:
        // -8000 is 0xE0C0, giving bytes 0xC0, 0xE0.
        pcm.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
    platform::AudioFormat f;
    // Encoded with a default-constructed AudioFormat.
    return EncodeWav(f, pcm.data(), pcm.size());
}

// A sound manager on a headless output, reading sounds from memory and counting the reads.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SettingsStore::Reset();
        auto audio = std::make_unique<HeadlessAudio>(22050);
        audio_ = audio.get();
        platform::InstallAudio(std::move(audio));
        files_["Btn.wav"] = ToneWav();
        files_["MsgOpen.wav"] = ToneWav();
        files_["Eagle1.wav"] = ToneWav();
        files_["rain.wav"] = ToneWav();
        // Every request is counted, including misses, so tests can tell a cache hit from a new
        // read. Unknown names return false.
        manager_.SetFileReader([this](const std::string& name, std::vector<uint8_t>* bytes) {
            ++reads_[name];
            auto it = files_.find(name);
            if (it == files_.end()) return false;
            *bytes = it->second;
            return true;
        });
    }
    void TearDown() override {
        // Voices are destroyed while the output they belong to is still installed.
        manager_.FlushSounds();
        platform::UninstallAudio();
        platform::SettingsStore::Reset();
    }
    std::vector<AudioLogEntry> Plays() const {
        std::vector<AudioLogEntry> out;
        for (const AudioLogEntry& e : audio_->Log())
            if (e.kind == AudioLogEntry::kPlay) out.push_back(e);
        return out;
    }

    HeadlessAudio* audio_ = nullptr;
    SoundManager manager_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::string, int> reads_;
};

TEST_F(SoundTest, LoudnessFallsWithDistanceAndPansTowardTheSource) {
    struct Case {
        const char* what;
        int volume, loudness, x, y;
        bool heard;
        int attenuation, pan;
    };
    // Columns: label, volume, loudness, x, y, heard, attenuation, pan. Loudness above 127 counts
    // as 127; 87 gives -2000. Half volume gives -3200. Pan is five per pixel of horizontal offset:
    // 755 px gives 3775. For the point 300 px right and 400 px down, the 500 px distance sets the
    // attenuation (-3969), while pan uses only the 300 px (1500). Anything below -6000 is not
    // heard: 756 px gives -6001, and volume 55 falls short where 56 reaches -6000.
    const Case cases[] = {
        {"centre", 1000, 127, 320, 240, true, 0, 0},
        {"loudness above 127 counts as 127", 1000, 150, 320, 240, true, 0, 0},
        {"quiet notice", 1000, 87, 320, 240, true, -2000, 0},
        {"half volume", 500, 127, 320, 240, true, -3200, 0},
        {"right, 755 px", 1000, 127, 320 + 755, 240, true, -5993, 3775},
        {"right, 756 px", 1000, 127, 320 + 756, 240, false, 0, 0},
        {"left, 300 px", 1000, 127, 20, 240, true, -2382, -1500},
        {"below, 500 px away", 1000, 127, 620, 640, true, -3969, 1500},
        {"800 px and more", 1000, 127, 320, 240 + 800, false, 0, 0},
        {"volume 55: too quiet even at the centre", 55, 127, 320, 240, false, 0, 0},
        {"volume 56: just heard", 56, 127, 320, 240, true, -6000, 0},
    };
    for (const Case& c : cases) {
        manager_.FlushSounds();
        audio_->ClearLog();
        manager_.volume = c.volume;
        // Returns true even when the sound is too faint to be started.
        EXPECT_TRUE(manager_.PlaySound("Btn.wav", c.loudness, c.x, c.y, 3)) << c.what;
        auto plays = Plays();
        ASSERT_EQ(plays.size(), c.heard ? 1u : 0u) << c.what;
        if (!c.heard) continue;
        EXPECT_EQ(plays[0].volume, c.attenuation) << c.what;
        EXPECT_EQ(plays[0].pan, c.pan) << c.what;
        EXPECT_FALSE(plays[0].loop) << c.what;
    }
}

TEST_F(SoundTest, ASoundOnTheLeftIsLouderOnTheLeft) {
    audio_->SetCapture(true);
    manager_.PlaySound("Btn.wav", 127, 20, 240, 1);
    audio_->AdvanceBy(50);
    double left = 0, right = 0;
    const auto& out = audio_->Captured();
    // Output is interleaved stereo, left sample first. A source 300 px left must put more than
    // twice the energy on the left.
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        left += std::abs(out[i]);
        right += std::abs(out[i + 1]);
    }
    EXPECT_GT(left, right * 2);
}

TEST_F(SoundTest, SilentSettingsPlayNothing) {
    // Volume 9 and the switched-off state are both refused before any file is read.
    manager_.volume = 9;
    EXPECT_FALSE(manager_.PlaySound("Btn.wav", 127, 320, 240, 3));
    manager_.volume = 1000;
    manager_.soundOn = 0;
    EXPECT_FALSE(manager_.PlaySound("Btn.wav", 127, 320, 240, 3));
    EXPECT_TRUE(reads_.empty()) << "nothing is even loaded";
    EXPECT_TRUE(Plays().empty());
}

TEST_F(SoundTest, ThreeCopiesOverlapAndAFourthIsSkipped) {
    // Copies are set to 3. Three calls start three distinct voices; the fourth finds all busy and
    // is skipped but still returns true.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(manager_.PlaySound("Btn.wav", 150, 320, 240, 3));
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NE(plays[0].voice, plays[1].voice);
    EXPECT_NE(plays[1].voice, plays[2].voice);
    EXPECT_NE(plays[0].voice, plays[2].voice);
    EXPECT_EQ(reads_["Btn.wav"], 1);
    Sample* sample = manager_.FindSound("Btn.wav");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->Copies(), 3);
    EXPECT_TRUE(sample->IsPlaying());

    // Once they have ended a copy is free again.
    audio_->AdvanceBy(200);
    EXPECT_FALSE(sample->IsPlaying());
    manager_.PlaySound("Btn.wav", 150, 320, 240, 3);
    EXPECT_EQ(Plays().size(), 4u);
}

TEST_F(SoundTest, ASingleCopyIsNotRestartedWhilePlaying) {
    manager_.PlaySound("MsgOpen.wav", 127, 320, 240, 1);
    // The sample was already loaded with one copy, so the 5 is ignored, and the busy copy is not
    // restarted.
    manager_.PlaySound("MsgOpen.wav", 127, 320, 240, 5);  // copies count only at the first load
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_EQ(manager_.FindSound("MsgOpen.wav")->Copies(), 1);
}

TEST_F(SoundTest, AFailedLoadIsNotCachedAndIsTriedAgain) {
    EXPECT_FALSE(manager_.PlaySound("Missing.wav", 127, 320, 240, 3));
    EXPECT_FALSE(manager_.PlaySound("Missing.wav", 127, 320, 240, 3));
    // A missing file is requested again on every call; failures are never cached.
    EXPECT_EQ(reads_["Missing.wav"], 2);
    // A RIFF/WAVE header with a zero size and no chunks, which ReadWav rejects.
    files_["Broken.wav"] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(manager_.PlaySound("Broken.wav", 127, 320, 240, 3));
    EXPECT_EQ(manager_.CachedCount(), 0u);
    EXPECT_EQ(manager_.FindSound("Missing.wav"), nullptr);
    EXPECT_EQ(audio_->VoiceCount(), 0u);
}

TEST_F(SoundTest, TheCacheIsSearchedByExactName) {
    EXPECT_EQ(manager_.FindSound("Btn.wav"), nullptr) << "finding never loads";
    manager_.PlaySound("Btn.wav", 127, 320, 240, 3);
    // A loudness of 128 is accepted like 127.
    manager_.PlaySound("Eagle1.wav", 128, 100, 100, 3);
    EXPECT_NE(manager_.FindSound("Btn.wav"), nullptr);
    EXPECT_EQ(manager_.FindSound("btn.wav"), nullptr);
    EXPECT_EQ(manager_.CachedCount(), 2u);
}

TEST_F(SoundTest, NamesLongerThanACacheEntryAreRefused) {
    // kMaxNameLength - 4 letters plus ".wav" is exactly kMaxNameLength and is accepted. One more
    // letter is refused before the reader is asked, and an empty name is refused too.
    std::string name(SoundManager::kMaxNameLength - 4, 'a');
    files_[name + ".wav"] = ToneWav();
    EXPECT_TRUE(manager_.PlaySound(name + ".wav", 127, 320, 240, 1));
    std::string longer = name + "b.wav";
    files_[longer] = ToneWav();
    EXPECT_FALSE(manager_.PlaySound(longer, 127, 320, 240, 1));
    EXPECT_EQ(reads_.count(longer), 0u);
    EXPECT_FALSE(manager_.PlaySound("", 127, 320, 240, 1));
}

TEST_F(SoundTest, FlushStopsAndForgetsEverySample) {
    manager_.PlaySound("Btn.wav", 127, 320, 240, 3);
    manager_.PlaySound("rain.wav", 127, 320, 240, 1);
    // Three voices for Btn plus one for rain.
    EXPECT_EQ(audio_->VoiceCount(), 4u);
    manager_.FlushSounds();
    EXPECT_EQ(manager_.CachedCount(), 0u);
    EXPECT_EQ(audio_->VoiceCount(), 0u);
}

TEST_F(SoundTest, StopAllRewindsEveryCopy) {
    manager_.PlaySound("Btn.wav", 127, 320, 240, 2);
    manager_.PlaySound("Btn.wav", 127, 320, 240, 2);
    audio_->AdvanceBy(50);
    Sample* s = manager_.FindSound("Btn.wav");
    EXPECT_TRUE(s->StopAll());
    for (int i = 0; i < s->Copies(); ++i) {
        // pos starts at 1 so a zero proves GetPosition wrote it.
        size_t pos = 1;
        EXPECT_TRUE(audio_->GetPosition(s->Voice(i), &pos));
        EXPECT_EQ(pos, 0u);
        EXPECT_FALSE(audio_->IsPlaying(s->Voice(i)));
    }
}

TEST_F(SoundTest, AnAmbientLoopIsRestartedWhenItEnds) {
    manager_.PlaySound("rain.wav", 127, 320, 240, 1);
    Sample* rain = manager_.FindSound("rain.wav");
    int starts = 1;
    // Thirty frames of 20 ms cover 600 ms, about six runs of the 100 ms sound. Each restart must
    // appear as exactly one new play.
    for (int frame = 0; frame < 30; ++frame) {
        audio_->AdvanceBy(20);
        if (!rain->IsPlaying()) {
            manager_.PlaySound("rain.wav", 127, 320, 240, 1);
            ++starts;
        }
    }
    EXPECT_EQ(starts, static_cast<int>(Plays().size()));
    EXPECT_GE(starts, 5);
}

TEST_F(SoundTest, WithoutASoundDeviceSoundsLoadButAreNotHeard) {
    platform::UninstallAudio();
    // The sample loads and is cached, and the call returns true, but no copy plays.
    EXPECT_TRUE(manager_.PlaySound("Btn.wav", 127, 320, 240, 3));
    EXPECT_NE(manager_.FindSound("Btn.wav"), nullptr);
    EXPECT_FALSE(manager_.FindSound("Btn.wav")->IsPlaying());
    EXPECT_FALSE(manager_.PlaySound("Missing.wav", 127, 320, 240, 3));
    // Once a device is there, the sound is loaded again and heard, not kept silent for good.
    auto audio = std::make_unique<HeadlessAudio>(22050);
    audio_ = audio.get();
    platform::InstallAudio(std::move(audio));
    EXPECT_TRUE(manager_.PlaySound("Btn.wav", 127, 320, 240, 3));
    EXPECT_EQ(Plays().size(), 1u);
    // The reload replaces the silent entry instead of adding a second one.
    EXPECT_EQ(manager_.CachedCount(), 1u);
}

TEST_F(SoundTest, SettingsLiveInTheSoundSection) {
    auto& store = platform::SettingsStore::Get();
    manager_.LoadSettings();
    EXPECT_EQ(manager_.soundOn, 1);
    EXPECT_EQ(manager_.volume, 1000);
    // Keys "m_IfSound" and "m_Volume" in section "SoundArgments" default to 1 and 1000.
    store.SetInt("SoundArgments", "m_IfSound", 0);
    store.SetInt("SoundArgments", "m_Volume", 400);
    manager_.LoadSettings();
    EXPECT_EQ(manager_.soundOn, 0);
    EXPECT_EQ(manager_.volume, 400);
    // An out-of-range volume such as 99999 is replaced by 1000.
    store.SetInt("SoundArgments", "m_Volume", 99999);
    manager_.LoadSettings();
    EXPECT_EQ(manager_.volume, 1000);
    manager_.volume = 700;
    manager_.soundOn = 1;
    manager_.SaveSettings();
    int v = 0;
    EXPECT_TRUE(store.GetInt("SoundArgments", "m_Volume", &v));
    EXPECT_EQ(v, 700);
    EXPECT_TRUE(store.GetInt("SoundArgments", "m_IfSound", &v));
    EXPECT_EQ(v, 1);
}

TEST(SoundFiles, AreFoundInTheAudioDirectoryWithoutRegardToCase) {
    auto dir =
        std::filesystem::temp_directory_path() / ("velmora-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto wav = ToneWav();
    // Stored as "btn.WAV", so finding it as "Btn.wav" needs case-insensitive matching.
    std::ofstream(dir / "btn.WAV", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    platform::InstallAudio(std::make_unique<HeadlessAudio>());
    {
        SoundManager manager;
        EXPECT_FALSE(manager.PlaySound("Btn.wav", 127, 320, 240, 1)) << "no directory yet";
        manager.SetAudioDirectory(dir.string());
        EXPECT_TRUE(manager.PlaySound("Btn.wav", 127, 320, 240, 1));
        EXPECT_FALSE(manager.PlaySound("Other.wav", 127, 320, 240, 1));
    }
    platform::UninstallAudio();
    std::filesystem::remove_all(dir);
}

TEST(SoundRules, AttenuationAndPan) {
    EXPECT_EQ(Attenuation(127, 0), 0);
    // 755 px gives -5993, which is still heard; 756 px gives -6001, just past the -6000 limit.
    EXPECT_EQ(Attenuation(127, 755), -5993);
    EXPECT_EQ(Attenuation(127, 756), -6001);
    EXPECT_EQ(PanFor(-320), -1600);
    EXPECT_EQ(PanFor(320), 1600);
    // Pan is capped at 10000, where 5000 px would otherwise give 25000.
    EXPECT_EQ(PanFor(5000), 10000);
}

}  // namespace
}  // namespace velmora::media
