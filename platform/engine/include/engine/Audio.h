#pragma once
// Background music and sound effects. The game calls the AudioEngine facade; it forwards to
// the backend installed in Services (none installed: every call is a silent no-op, getters
// answer 0 or false, playEffect answers 0).
//
// Unloading an effect also stops every playing instance of it. Volumes are 0.0 to 1.0
// (clamped). File names are resource names or full paths, as the backend resolves them.
#include <string>

namespace engine {

// Effects that can play at once; a new effect when all of them are busy does not play.
constexpr int EFFECT_CHANNELS = 16;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned int playEffect(const std::string& file, bool loop) = 0;  // 0: not played
    virtual void stopEffect(unsigned int soundId) = 0;
    virtual void unloadEffect(const std::string& file) = 0;  // stops its playing instances
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

    void preloadEffect(const std::string& file);
    unsigned int playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned int soundId);
    void unloadEffect(const std::string& file);
    void setEffectsVolume(float volume);
    float getEffectsVolume();

private:
    AudioEngine() = default;
};

}  // namespace engine
