/*
 * Passes music and effect calls on to the audio backend registered in Services. Without a backend,
 * commands do nothing and queries answer false or 0, so game code needs no check of its own.
 */
#include "engine/Audio.h"

#include "engine/Services.h"

namespace engine {

namespace {
// Looked up on each call and not cached, so a backend installed, replaced or removed later takes
// effect at the next call.
AudioBackend* backend() { return Services::get().audio; }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Built on the first call and owned by this function; callers must not delete it.
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (auto* b = backend()) b->preloadBackgroundMusic(file);
}
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (auto* b = backend()) b->playBackgroundMusic(file, loop);
}
void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (auto* b = backend()) b->stopBackgroundMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    if (auto* b = backend()) b->pauseBackgroundMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    if (auto* b = backend()) b->resumeBackgroundMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    auto* b = backend();
    return b && b->isBackgroundMusicPlaying();
}
void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (auto* b = backend()) b->setBackgroundMusicVolume(volume);
}
float AudioEngine::getBackgroundMusicVolume() {
    auto* b = backend();
    // A 0 can thus mean either silence or no backend.
    return b ? b->getBackgroundMusicVolume() : 0.0f;
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (auto* b = backend()) b->preloadEffect(file);
}
unsigned int AudioEngine::playEffect(const std::string& file, bool loop) {
    auto* b = backend();
    // Without a backend no sound starts and the id is 0.
    return b ? b->playEffect(file, loop) : 0;
}
void AudioEngine::stopEffect(unsigned int soundId) {
    if (auto* b = backend()) b->stopEffect(soundId);
}
void AudioEngine::unloadEffect(const std::string& file) {
    if (auto* b = backend()) b->unloadEffect(file);
}
void AudioEngine::setEffectsVolume(float volume) {
    if (auto* b = backend()) b->setEffectsVolume(volume);
}
float AudioEngine::getEffectsVolume() {
    auto* b = backend();
    return b ? b->getEffectsVolume() : 0.0f;
}

}  // namespace engine
