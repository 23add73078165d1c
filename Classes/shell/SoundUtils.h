#pragma once
// The one way the game plays sound: music from "sound/bgm/", effects from "sound/effect/",
// gated by the player's sound switch (read at every call, so the switch takes effect at once).
// Pausing and stopping act whatever the switch, so that nothing keeps playing after it is
// turned off.
#include <string>

#include "Singleton.h"

namespace Qel {

class SoundUtils : public Singleton<SoundUtils> {
public:
    inline static const std::string BGM_PATH = "sound/bgm/";
    inline static const std::string EFFECT_PATH = "sound/effect/";

    inline static const std::string EFFECT_OPEN = "hiraku.mp3";
    inline static const std::string EFFECT_CLOSE = "tojiru.mp3";
    inline static const std::string EFFECT_HOME_BACK = "homeback.mp3";
    inline static const std::string EFFECT_POINTGET = "pointget.mp3";
    inline static const std::string EFFECT_TALK = "talk1.mp3";
    inline static const std::string EFFECT_ITEM_SELECT = "item-select.mp3";

    SoundUtils() = default;

    // Platform set-up at launch; nothing to do here.
    void init();

    bool canPlayBackgroundMusic() const;
    bool isOtherAudioPlaying() const { return false; }
    void preloadBackgroundMusic(const std::string& file);
    // Starts the piece from its beginning, looped, even when it is already playing.
    void playBackgroundMusic(const std::string& file);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();

    void preloadEffect(const std::string& file);
    // The effects every screen uses (the list's own item sound is left to the lists).
    void preloadCommonEffects();
    // The effect's id, or 0 when sound is off (the last id is then kept).
    int playEffect(const std::string& file);
    void stopLastPlayedEffect();
    void unloadEffect(const std::string& file);

    float getVolume() const { return 0.5f; }

private:
    static bool soundOn();
    int last_effect_id = 0;
};

}  // namespace Qel
