/*
 * Plays music and effects through the audio engine, putting the folder in front of the bare file
 * name it is given. Preloading, starting and resuming ask the sound switch first, and for music
 * also whether other audio is playing. The only state kept is the id of the last effect, which
 * playEffect() writes and stopLastPlayedEffect() reads.
 */
#include "SoundUtils.h"

#include "EntityManager.h"
#include "PlayerState.h"
#include "engine/Audio.h"

namespace Qel {
namespace {

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

}  // namespace

// Any value but 0 counts as on. The player state must exist before sound is asked for.
bool SoundUtils::soundOn() { return EntityManager::getInstance().get_player_state()->get_sound_on() != 0; }

void SoundUtils::init() {}

bool SoundUtils::canPlayBackgroundMusic() const { return soundOn() && !isOtherAudioPlaying(); }

void SoundUtils::preloadBackgroundMusic(const std::string& file) {
    if (canPlayBackgroundMusic()) audio()->preloadBackgroundMusic(BGM_PATH + file);
}

void SoundUtils::playBackgroundMusic(const std::string& file) {
    if (!canPlayBackgroundMusic()) return;
    audio()->stopBackgroundMusic(false);
    audio()->setBackgroundMusicVolume(getVolume());
    audio()->playBackgroundMusic(BGM_PATH + file, true);
}

void SoundUtils::pauseBackgroundMusic() { audio()->pauseBackgroundMusic(); }

void SoundUtils::resumeBackgroundMusic() {
    if (canPlayBackgroundMusic()) audio()->resumeBackgroundMusic();
}

void SoundUtils::stopBackgroundMusic() { audio()->stopBackgroundMusic(true); }

void SoundUtils::preloadEffect(const std::string& file) {
    if (soundOn()) audio()->preloadEffect(EFFECT_PATH + file);
}

void SoundUtils::preloadCommonEffects() {
    for (const std::string* file : {&EFFECT_OPEN, &EFFECT_CLOSE, &EFFECT_HOME_BACK, &EFFECT_POINTGET, &EFFECT_TALK}) {
        preloadEffect(*file);
    }
}

int SoundUtils::playEffect(const std::string& file) {
    if (!soundOn()) return 0;
    audio()->setEffectsVolume(getVolume());
    last_effect_id = static_cast<int>(audio()->playEffect(EFFECT_PATH + file, false));
    return last_effect_id;
}

void SoundUtils::stopLastPlayedEffect() {
    // 0 means that no effect has been started yet. The id is not cleared, so a second call stops
    // the same id again.
    if (last_effect_id != 0) audio()->stopEffect(static_cast<unsigned int>(last_effect_id));
}

void SoundUtils::unloadEffect(const std::string& file) { audio()->unloadEffect(EFFECT_PATH + file); }

}  // namespace Qel
