// Music and effects through the sound switch.
#include "SoundUtils.h"

#include <functional>

#include "widgets_fixture.h"

using namespace widgets_test;
using Qel::SoundUtils;

namespace {

// Plays music and effects through SoundUtils and reads back what the audio backend recorded, call
// by call. The player's sound switch is the shared state: the base fixture turns it on before each
// test and again afterwards, so a test may turn it off and leave it. Calls that start sound check
// the switch first, while stopping, pausing and unloading go through regardless. The order of the
// recorded calls matters as much as the calls themselves.
class SoundUtilsTest : public WidgetTest {
protected:
    SoundUtils& sound() { return SoundUtils::getInstance(); }
    std::vector<std::string> ops() {
        std::vector<std::string> names;
        // A call without a file leaves a space at the end, which is why expected entries such as
        // "stopBackgroundMusic " have one.
        for (auto& call : h.sounds()) names.push_back(call.op + " " + call.file);
        return names;
    }
};

TEST_F(SoundUtilsTest, MusicRestartsFromTheBeginningAtHalfVolume) {
    sound().playBackgroundMusic("main.mp3");
    sound().playBackgroundMusic("main.mp3");
    const auto& calls = h.sounds();
    // Each play makes three calls, stop, volume and play, so two plays give six, and the loop
    // checks the groups at 0 and 3. Asking for the music already playing does not skip the
    // restart.
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < 6; i += 3) {
        EXPECT_EQ(calls[i].op, "stopBackgroundMusic");
        // The stop before a restart keeps the loaded data. A plain stopBackgroundMusic() releases
        // it, as the switch-off test checks.
        EXPECT_FALSE(calls[i].releaseData);
        EXPECT_EQ(calls[i + 1].op, "setBackgroundMusicVolume");
        EXPECT_FLOAT_EQ(calls[i + 1].volume, 0.5f);
        EXPECT_EQ(calls[i + 2].op, "playBackgroundMusic");
        EXPECT_EQ(calls[i + 2].file, "sound/bgm/main.mp3");
        EXPECT_TRUE(calls[i + 2].looped);
    }
    EXPECT_EQ(h.backend().audio().currentMusic(), "sound/bgm/main.mp3");
}

TEST_F(SoundUtilsTest, EffectsPlayOnceAtHalfVolumeAndReturnTheirId) {
    const int id = sound().playEffect(SoundUtils::EFFECT_OPEN);
    // 0 is what playEffect returns when nothing was played, so a real effect must have another id.
    EXPECT_NE(id, 0);
    const auto plays = h.backend().audio().callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sound/effect/hiraku.mp3");
    EXPECT_FALSE(plays[0].looped);
    EXPECT_EQ(static_cast<int>(plays[0].id), id);
    const auto volumes = h.backend().audio().callsOf("setEffectsVolume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.5f);
}

// With the switch off, what starts sound does nothing; what stops or releases it still acts.
TEST_F(SoundUtilsTest, SwitchOffGatesOnlyWhatStartsSound) {
    struct Case {
        const char* name;
        std::function<void(SoundUtils&)> call;
        std::vector<std::string> expected;
    };
    // An empty list means the backend must not be called at all, not even for the volume.
    const std::vector<Case> cases = {
        {"play music", [](SoundUtils& s) { s.playBackgroundMusic("a.mp3"); }, {}},
        {"preload music", [](SoundUtils& s) { s.preloadBackgroundMusic("a.mp3"); }, {}},
        {"resume music", [](SoundUtils& s) { s.resumeBackgroundMusic(); }, {}},
        {"pause music", [](SoundUtils& s) { s.pauseBackgroundMusic(); }, {"pauseBackgroundMusic "}},
        {"stop music", [](SoundUtils& s) { s.stopBackgroundMusic(); }, {"stopBackgroundMusic "}},
        {"preload effect", [](SoundUtils& s) { s.preloadEffect("b.mp3"); }, {}},
        {"play effect", [](SoundUtils& s) { EXPECT_EQ(s.playEffect("b.mp3"), 0); }, {}},
        {"unload effect", [](SoundUtils& s) { s.unloadEffect("b.mp3"); }, {"unloadEffect sound/effect/b.mp3"}},
    };
    player()->set_sound_on(0);
    for (const auto& c : cases) {
        // Cleared for every case, so each list holds the calls of one action only.
        h.backend().audio().clear();
        c.call(sound());
        EXPECT_EQ(ops(), c.expected) << c.name;
    }
    EXPECT_FALSE(sound().canPlayBackgroundMusic());
    h.backend().audio().clear();
    sound().stopBackgroundMusic();
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_TRUE(h.sounds()[0].releaseData);
}

TEST_F(SoundUtilsTest, SwitchOnLetsMusicPreloadAndResume) {
    sound().preloadBackgroundMusic("a.mp3");
    sound().resumeBackgroundMusic();
    sound().preloadEffect("b.mp3");
    EXPECT_EQ(ops(), (std::vector<std::string>{"preloadBackgroundMusic sound/bgm/a.mp3", "resumeBackgroundMusic ",
                                               "preloadEffect sound/effect/b.mp3"}));
}

TEST_F(SoundUtilsTest, CommonEffectsPreloadInOrderWithoutTheListSound) {
    sound().preloadCommonEffects();
    // The order is part of the check, because the whole vector is compared. A sound added to the
    // common set has to be added here too.
    EXPECT_EQ(soundFiles("preloadEffect"),
              (std::vector<std::string>{"sound/effect/hiraku.mp3", "sound/effect/tojiru.mp3",
                                        "sound/effect/homeback.mp3", "sound/effect/pointget.mp3",
                                        "sound/effect/talk1.mp3"}));
}

// An effect asked for while sound was off is not remembered: the drum roll played before it
// is the one a result cuts short.
TEST_F(SoundUtilsTest, StopLastPlayedEffectSkipsWhatWasNotPlayed) {
    const int drum = sound().playEffect("drum.mp3");
    player()->set_sound_on(0);
    // Returns 0 and must leave the remembered id alone. If it were overwritten, the stop below
    // would miss the drum roll.
    EXPECT_EQ(sound().playEffect("other.mp3"), 0);
    // Works with the switch off, as stopping is not gated.
    sound().stopLastPlayedEffect();
    const auto stops = h.backend().audio().callsOf("stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(static_cast<int>(stops[0].id), drum);
    EXPECT_FALSE(h.backend().audio().isEffectPlaying(static_cast<unsigned int>(drum)));
}

}  // namespace
