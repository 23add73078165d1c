#pragma once
// Music and effects through SDL_mixer. Files are resolved with FileUtils; a file that is
// missing or cannot be decoded is skipped quietly (playEffect answers 0). Without an audio
// device every call is accepted and nothing sounds.
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "engine/Audio.h"

namespace engine {
namespace sdl {

class SdlAudio : public AudioBackend {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device; false (audio stays silent) when there is none.
    bool open();
    void close();
    bool isOpen() const { return _open; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() override;

    void preloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop) override;
    void stopEffect(unsigned int soundId) override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() override;

private:
    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    bool _open = false;
    float _musicVolume = 1.0f, _effectsVolume = 1.0f;
    std::unordered_map<std::string, Mix_Music*> _musics;  // by full path; null: unreadable
    std::unordered_map<std::string, Mix_Chunk*> _chunks;
    Mix_Music* _current = nullptr;
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    std::unordered_map<unsigned int, Playing> _playing;
    unsigned int _nextId = 1;
};

}  // namespace sdl
}  // namespace engine
