// Sound through SDL_mixer on SDL's dummy audio driver: files that exist play, missing ones are
// skipped quietly, effects are stopped by id and by unloading.
#include <cstdio>
#include <cstring>

#include "SdlFixture.h"
#include "engine/Audio.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// A second of silence as 16-bit mono PCM WAV.
void writeWav(const std::string& path) {
    // One second of samples at two bytes each: 22050 samples make 44100 bytes of data.
    const uint32_t rate = 22050, samples = rate, dataBytes = samples * 2;
    std::vector<uint8_t> out;
    // WAV numbers are little-endian; shifting the bytes out one at a time gives that order on any
    // machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // The RIFF size counts all that follows it: 36 bytes of header plus the data, here 44136.
    tag("RIFF"); put32(36 + dataBytes); tag("WAVE");
    // In order: the length of this chunk, PCM, one channel, the sample rate, bytes per second,
    // bytes per sample frame and bits per sample. They must agree with one another.
    tag("fmt "); put32(16); put16(1); put16(1); put32(rate); put32(rate * 2); put16(2); put16(16);
    tag("data"); put32(dataBytes);
    out.resize(out.size() + dataBytes, 0);
    FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal assertion leaves only this helper; the calling test records the failure and goes on.
    ASSERT_NE(f, nullptr);
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

}  // namespace

class SdlAudioTest : public SdlFixture {
protected:
    void SetUp() override {
        // The base has to run first, since the window and the writable folder used next belong to
        // it.
        SdlFixture::SetUp();
        start(Size(100, 100), Size(100, 100));
        writeWav(writable.file("beep.wav"));
    }
};

TEST_F(SdlAudioTest, EffectsPlayByIdAndStop) {
    AudioEngine* audio = AudioEngine::getInstance();
    const std::string file = writable.file("beep.wav");
    audio->preloadEffect(file);
    // Looped, so the one-second sound cannot end by itself before it is stopped by its id.
    const unsigned int first = audio->playEffect(file, true);
    const unsigned int second = audio->playEffect(file, false);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio->stopEffect(first);
    audio->stopEffect(first);  // twice is harmless
    audio->stopEffect(12345);  // unknown ids too
    audio->unloadEffect(file);  // stops the other one
    EXPECT_NE(audio->playEffect(file, false), 0u) << "loads again after an unload";
    audio->setEffectsVolume(1.5f);
    // Volumes are held between 0 and 1, so 1.5 reads back as 1; the music test checks the lower
    // end.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndStops) {
    AudioEngine* audio = AudioEngine::getInstance();
    const std::string file = writable.file("beep.wav");
    audio->playBackgroundMusic(file, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Passing true also releases the loaded music, so the play that follows has to read the file
    // again.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic(file, false);  // released data is read again
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SdlAudioTest, MissingFilesAreSkippedQuietly) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadBackgroundMusic("sound/bgm/home_normal.mp3");
    audio->playBackgroundMusic("sound/bgm/home_normal.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->preloadEffect("sound/effect/taberu.mp3");
    // Zero is the id for an effect that did not start.
    EXPECT_EQ(audio->playEffect("sound/effect/taberu.mp3", false), 0u);
    audio->unloadEffect("sound/effect/taberu.mp3");
    audio->stopBackgroundMusic(true);
    // The sink writes to a local vector and must be taken out before the test returns.
    setLogSink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{});
}
