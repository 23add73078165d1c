/*
 * Plays music and effects through SDL_mixer and keeps what it has decoded in two caches keyed by
 * full path. Play and preload calls go through music() or chunk(), which resolve the file, look in
 * the cache and decode only on the first use. Effects are known to callers by an id that _playing
 * maps to a mixer channel and its chunk. The caches own the decoded data until it is released,
 * unloaded or closed, so any pointer kept elsewhere must be dropped along with its cache entry.
 */
#include "SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace sdl {

namespace {

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// Scales 0..1 to the mixer's integer range and rounds: with a maximum of 128, 0.5 becomes 64.
int mixVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

// The full path of an existing file, or "" (a missing file is skipped quietly).
std::string existing(const std::string& file) {
    auto* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(file);
    return !file.empty() && files->isFileExist(full) ? full : std::string();
}

}  // namespace

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open() {
    if (_open) return true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("SdlAudio: no audio device (%s); sounds are off", Mix_GetError());
        return false;
    }
    // The channels must exist before their volume is set, since channel -1 below means those
    // allocated now. Volumes chosen while the device was closed take effect here.
    Mix_AllocateChannels(EFFECT_CHANNELS);
    _open = true;
    Mix_VolumeMusic(mixVolume(_musicVolume));
    Mix_Volume(-1, mixVolume(_effectsVolume));
    return true;
}

// Playback is halted and the data freed while the mixer is still open. The volumes and _nextId
// survive, so after a reopening the settings still hold and old ids are not given out again.
void SdlAudio::close() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& m : _musics)
        if (m.second) Mix_FreeMusic(m.second);
    for (auto& c : _chunks)
        if (c.second) Mix_FreeChunk(c.second);
    _musics.clear();
    _chunks.clear();
    _playing.clear();
    _current = nullptr;
    Mix_CloseAudio();
    _open = false;
}

Mix_Music* SdlAudio::music(const std::string& file) {
    if (!_open) return nullptr;
    const std::string full = existing(file);
    if (full.empty()) return nullptr;
    auto it = _musics.find(full);
    if (it != _musics.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) log("SdlAudio: cannot decode %s: %s", full.c_str(), Mix_GetError());
    // A failed load is cached as null too, so a broken file is decoded and logged once, not on
    // each play.
    _musics[full] = m;
    return m;
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    if (!_open) return nullptr;
    const std::string full = existing(file);
    if (full.empty()) return nullptr;
    auto it = _chunks.find(full);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) log("SdlAudio: cannot decode %s: %s", full.c_str(), Mix_GetError());
    _chunks[full] = c;
    return c;
}

void SdlAudio::preloadBackgroundMusic(const std::string& file) { music(file); }

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = music(file);
    if (!m) return;
    _current = m;
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel in playEffect() counts repeats,
    // so there once is 0. In both, -1 repeats without end.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudio::stopBackgroundMusic(bool releaseData) {
    if (!_open) return;
    Mix_HaltMusic();
    if (releaseData && _current) {
        // Only the pointer is remembered, so the entry is searched by value. It has to go before
        // the music is freed, or the next play of that file would get a dangling pointer.
        for (auto it = _musics.begin(); it != _musics.end(); ++it)
            if (it->second == _current) {
                _musics.erase(it);
                break;
            }
        Mix_FreeMusic(_current);
    }
    _current = nullptr;
}

void SdlAudio::pauseBackgroundMusic() {
    if (_open) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    if (_open) Mix_ResumeMusic();
}

// The mixer counts paused music as playing, hence the second test.
bool SdlAudio::isBackgroundMusicPlaying() { return _open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    if (_open) Mix_VolumeMusic(mixVolume(_musicVolume));
}

float SdlAudio::getBackgroundMusicVolume() { return _musicVolume; }

void SdlAudio::preloadEffect(const std::string& file) { chunk(file); }

unsigned int SdlAudio::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    // Channel -1 asks for the first free one. When all are busy the call fails and the effect is
    // dropped with id 0; no running sound is cut off.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0;
    // Whatever played on that channel before has finished.
    for (auto it = _playing.begin(); it != _playing.end();)
        it = it->second.channel == channel ? _playing.erase(it) : std::next(it);
    const unsigned int id = _nextId++;
    _playing[id] = Playing{channel, c};
    return id;
}

void SdlAudio::stopEffect(unsigned int soundId) {
    auto it = _playing.find(soundId);
    if (it == _playing.end()) return;
    // An effect that ended by itself leaves its entry behind until its channel is used again, so
    // the channel is halted only while it still plays this very chunk.
    if (Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk)
        Mix_HaltChannel(it->second.channel);
    _playing.erase(it);
}

void SdlAudio::unloadEffect(const std::string& file) {
    const std::string full = existing(file);
    auto found = _chunks.find(full);
    if (found == _chunks.end()) return;
    Mix_Chunk* c = found->second;
    _chunks.erase(found);
    // A null entry marks a file that failed to decode. With it erased, the next use tries the file
    // again.
    if (!c) return;
    for (auto it = _playing.begin(); it != _playing.end();)
        it = it->second.chunk == c ? _playing.erase(it) : std::next(it);
    Mix_FreeChunk(c);  // halts the channels still playing it
}

void SdlAudio::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    if (_open) Mix_Volume(-1, mixVolume(_effectsVolume));
}

float SdlAudio::getEffectsVolume() { return _effectsVolume; }

}  // namespace sdl
}  // namespace engine
