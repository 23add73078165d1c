// The audio and message-box facades forwarding to the headless recorders.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Services.h"
#include "headless/HeadlessBackend.h"

using engine::AudioEngine;
using engine::Services;
using engine::headless::HeadlessBackend;

namespace {

// The backend is a member, so each test gets fresh recorders, and no TearDown is needed because
// the backend's destructor empties the service slots it still holds. The facade pointer is fetched
// while the fixture is being built, before SetUp installs the backend, so the facade has to find
// the backend at call time and not when it is created.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { backend.install(); }
    HeadlessBackend backend;
    AudioEngine* audio = AudioEngine::getInstance();
};

TEST_F(AudioTest, MusicCallsAreRecordedAndStateFollows) {
    audio->preloadBackgroundMusic("bgm/home.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("bgm/home.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // A volume above the range is clamped: 1.5 reads back as 1.0, and the record checked below
    // holds the clamped 1.0 too.
    audio->setBackgroundMusicVolume(1.5f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // The test makes twelve facade calls, but the recorder lists six: the queries for playing
    // state and volume leave no record. The indices used below depend on that, with calls[1] being
    // the play and calls[4] the volume change.
    const auto& calls = backend.audio().calls();
    std::vector<std::string> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"preloadBackgroundMusic", "playBackgroundMusic", "pauseBackgroundMusic",
                                             "resumeBackgroundMusic", "setBackgroundMusicVolume",
                                             "stopBackgroundMusic"}));
    EXPECT_EQ(calls[1].file, "bgm/home.mp3");
    EXPECT_TRUE(calls[1].looped);
    EXPECT_EQ(calls[4].volume, 1.0f);
    // The stop call is given no file name; the record carries the track that was playing.
    EXPECT_EQ(calls[5].file, "bgm/home.mp3");
    EXPECT_TRUE(calls[5].releaseData);
}

TEST_F(AudioTest, EffectsGetIdsAndUnloadStopsThem) {
    audio->preloadEffect("se/tap.mp3");
    const unsigned a = audio->playEffect("se/tap.mp3");
    const unsigned b = audio->playEffect("se/sizzle.mp3", true);
    const unsigned c = audio->playEffect("se/tap.mp3");
    // Id 0 is kept for "nothing was played", so a real effect must get something else.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    auto& rec = backend.audio();
    EXPECT_EQ(rec.playingEffectCount(), 3u);
    audio->stopEffect(b);
    EXPECT_FALSE(rec.isEffectPlaying(b));
    // Unloading goes by file name and so ends both taps, a and c. The sizzle b was already stopped
    // by its id.
    audio->unloadEffect("se/tap.mp3");
    EXPECT_FALSE(rec.isEffectPlaying(a));
    EXPECT_FALSE(rec.isEffectPlaying(c));
    audio->setEffectsVolume(-1);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);

    // callsOf filters by operation, so the indices count plays alone: plays[1] is the looped
    // sizzle, whatever was recorded around it.
    const auto plays = rec.callsOf("playEffect");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[1].file, "se/sizzle.mp3");
    EXPECT_TRUE(plays[1].looped);
    EXPECT_EQ(plays[1].id, b);
    const auto stops = rec.callsOf("stopEffect");
    // One record, though three effects have ended: the two stopped by unloadEffect add no
    // stopEffect entry.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, b);
    EXPECT_EQ(stops[0].file, "se/sizzle.mp3");
    rec.clear();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(rec.playingEffectCount(), 0u);
}

// Like the window's mixer: one-shot effects give way to new ones (they have no length here),
// looped ones play until stopped, and a new effect finds no channel when all of them loop.
TEST_F(AudioTest, EffectsShareTheMixersChannels) {
    auto& rec = backend.audio();
    const unsigned sizzle = audio->playEffect("se/sizzle.mp3", true);
    const unsigned first = audio->playEffect("se/tap.mp3");
    unsigned last = 0;
    // The looped sizzle keeps its channel, so the taps share the remaining ones. Three times the
    // channel count is more than enough to push out the first tap, while the newest is still
    // playing.
    for (int i = 0; i < 3 * engine::EFFECT_CHANNELS; ++i) last = audio->playEffect("se/tap.mp3");
    EXPECT_EQ(rec.playingEffectCount(), static_cast<size_t>(engine::EFFECT_CHANNELS));
    EXPECT_TRUE(rec.isEffectPlaying(sizzle));
    EXPECT_FALSE(rec.isEffectPlaying(first));
    EXPECT_TRUE(rec.isEffectPlaying(last));

    // Starts at 1 because the sizzle already holds a channel. Each new loop displaces a one-shot,
    // so it still gets an id, and at the end the channels hold nothing but loops.
    for (int i = 1; i < engine::EFFECT_CHANNELS; ++i) EXPECT_NE(audio->playEffect("se/fire.mp3", true), 0u);
    EXPECT_FALSE(rec.isEffectPlaying(last));
    EXPECT_EQ(audio->playEffect("se/tap.mp3"), 0u);
    EXPECT_EQ(rec.playingEffectCount(), static_cast<size_t>(engine::EFFECT_CHANNELS));
    // Stopping a loop frees its channel, so the next one-shot gets an id again.
    audio->stopEffect(sizzle);
    EXPECT_NE(audio->playEffect("se/tap.mp3"), 0u);
}

TEST_F(AudioTest, TheRecordsKeepTheMostRecentCalls) {
    // Enough calls to overflow both records. Their size may float between RECORD_KEPT and twice
    // that, so the checks derive the oldest entry from the actual size. If RECORD_KEPT were 100,
    // 503 calls would be made, and a record of 103 would have to start at number 400 and end at
    // 502.
    const size_t total = 5 * engine::RECORD_KEPT + 3;
    for (size_t i = 0; i < total; ++i) {
        audio->preloadEffect("se/" + std::to_string(i) + ".mp3");
        engine::MessageBox(std::to_string(i), "");
    }
    const auto& calls = backend.audio().calls();
    const auto& shown = backend.messageBox().shown();
    for (size_t size : {calls.size(), shown.size()}) {
        EXPECT_GE(size, engine::RECORD_KEPT);
        EXPECT_LE(size, 2 * engine::RECORD_KEPT);
    }
    // front() and back() are undefined on an empty container, so an empty record has to end the
    // test here.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().file, "se/" + std::to_string(total - calls.size()) + ".mp3");
    EXPECT_EQ(calls.back().file, "se/" + std::to_string(total - 1) + ".mp3");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().msg, std::to_string(total - shown.size()));
    EXPECT_EQ(shown.back().msg, std::to_string(total - 1));
}

TEST_F(AudioTest, WithoutABackendEverythingIsSilent) {
    // Uninstalling empties the slot but leaves the recorder object alive, so the last check can
    // still prove that nothing reached it. With no backend the facade answers with neutral values:
    // not playing, id 0, volume 0.
    backend.uninstall();
    EXPECT_EQ(Services::get().audio, nullptr);
    audio->playBackgroundMusic("bgm/home.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("se/tap.mp3"), 0u);
    audio->stopEffect(1);
    audio->unloadEffect("se/tap.mp3");
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(backend.audio().calls().empty());
}

TEST(MessageBoxTest, ShownBoxesAreRecordedOrLoggedWithoutABackend) {
    HeadlessBackend backend;
    backend.install();
    engine::MessageBox("動画視聴エラー", "");
    engine::MessageBox("capture failed", "Error");
    ASSERT_EQ(backend.messageBox().shown().size(), 2u);
    EXPECT_EQ(backend.messageBox().shown()[0].msg, "動画視聴エラー");
    EXPECT_EQ(backend.messageBox().shown()[0].title, "");
    EXPECT_EQ(backend.messageBox().shown()[1].title, "Error");
    backend.uninstall();

    // The lines are copied out so that they outlive the log capture, which ends with the block.
    std::vector<std::string> logged;
    {
        testing_support::LogCapture log;
        engine::MessageBox("hello", "T");
        logged = log.lines();
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("hello"), std::string::npos);
    // Still the two boxes from before: the third went to the log and not to the uninstalled
    // recorder.
    EXPECT_EQ(backend.messageBox().shown().size(), 2u);
}

TEST(HeadlessBackendTest, InstallFillsEverySlotAndUninstallLeavesOthersAlone) {
    // The reference stays usable after the block below, where the slots are checked again once
    // both backends are gone.
    auto& s = Services::get();
    {
        HeadlessBackend first;
        first.install();
        EXPECT_EQ(s.audio, &first.audio());
        EXPECT_EQ(s.capture, &first.capture());
        EXPECT_EQ(s.messageBox, &first.messageBox());
        EXPECT_EQ(s.textMetrics, &first.textMetrics());
        EXPECT_EQ(&s.metrics(), &first.textMetrics());
        HeadlessBackend second;
        // Installing replaces whatever the slots hold. Uninstalling clears a slot just when it
        // still points at the backend's own object, so the first backend cannot knock out the
        // second.
        second.install();
        first.uninstall();  // second's stand-ins stay
        EXPECT_EQ(s.audio, &second.audio());
    }  // both gone: their destructors emptied the slots
    EXPECT_EQ(s.audio, nullptr);
    EXPECT_EQ(s.capture, nullptr);
    EXPECT_EQ(s.messageBox, nullptr);
    EXPECT_EQ(s.textMetrics, nullptr);
    EXPECT_EQ(s.metrics().measure("ab", "", 10, 0), engine::Size(10, 13));  // the fixed rule remains
}

}  // namespace
