#pragma once
// The headless backend: no window, no sound card. It installs recording stand-ins into
// Services so that tests and benchmarks can drive Director::mainLoop(dt) themselves and then
// assert on what the game asked of the platform.
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Capture.h"
#include "engine/MessageBox.h"
#include "engine/RecentRecord.h"
#include "engine/TextMetrics.h"

namespace engine {
namespace headless {

// Records every call; keeps enough state to answer the getters. Effect ids start at 1.
// An effect never ends by itself (there is no clock of sound here): it plays until stopped
// or unloaded. Files are not opened.
class RecordingAudio : public AudioBackend {
public:
    struct Call {
        std::string op;  // the AudioBackend method's name, e.g. "playEffect"
        std::string file;
        bool looped = false;       // play calls
        bool releaseData = false;  // stopBackgroundMusic
        unsigned int id = 0;       // playEffect (the id given), stopEffect
        float volume = 0;          // set...Volume (as clamped)
    };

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

    // The most recent calls (see RecentRecord.h), oldest first.
    const std::vector<Call>& calls() const { return _calls; }
    std::vector<Call> callsOf(const std::string& op) const;
    const std::string& currentMusic() const { return _music; }  // "" after a stop
    bool isMusicPaused() const { return _paused; }
    bool isEffectPlaying(unsigned int id) const { return _playing.count(id) != 0; }
    size_t playingEffectCount() const { return _playing.size(); }
    void clear();  // forgets the calls and the state

private:
    std::vector<Call> _calls;
    std::string _music;
    bool _paused = false;
    float _musicVolume = 1.0f, _effectsVolume = 1.0f;
    unsigned int _nextId = 1;
    struct Playing {
        std::string file;
        bool looped = false;
    };
    // By id, so oldest first. Like the window's mixer, at most EFFECT_CHANNELS effects play at
    // once: a one-shot effect has no length here, so it counts as finished once a new effect
    // needs its channel; a looped one plays until it is stopped.
    std::map<unsigned int, Playing> _playing;
};

// Draws the running scene with a SoftwareRenderer into a canvas of the design size and writes
// it as PNG. Fails (writes nothing) when there is no view, when the file cannot be written,
// or while failing is switched on.
class HeadlessCapture : public CaptureBackend {
public:
    struct Request {
        std::string fullPath;
        bool succeeded = false;
    };
    bool captureToFile(const std::string& fullPath) override;
    const std::vector<Request>& requests() const { return _requests; }
    void setFailing(bool failing) { _failing = failing; }
    void clear() { _requests.clear(); _failing = false; }

private:
    std::vector<Request> _requests;
    bool _failing = false;
};

class RecordingMessageBox : public MessageBoxBackend {
public:
    struct Shown {
        std::string msg;
        std::string title;
    };
    void show(const std::string& msg, const std::string& title) override { recordRecent(_shown, Shown{msg, title}); }
    const std::vector<Shown>& shown() const { return _shown; }
    void clear() { _shown.clear(); }

private:
    std::vector<Shown> _shown;
};

class HeadlessBackend {
public:
    HeadlessBackend() = default;
    ~HeadlessBackend();  // uninstalls itself if still installed
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // Puts the four stand-ins into Services (replacing what was there); uninstall() empties
    // the slots that still hold them.
    void install();
    void uninstall();
    bool isInstalled() const { return _installed; }

    RecordingAudio& audio() { return _audio; }
    HeadlessCapture& capture() { return _capture; }
    RecordingMessageBox& messageBox() { return _messageBox; }
    FixedTextMetrics& textMetrics() { return _textMetrics; }
    void clear();  // every record and state back to empty

private:
    RecordingAudio _audio;
    HeadlessCapture _capture;
    RecordingMessageBox _messageBox;
    FixedTextMetrics _textMetrics;
    bool _installed = false;
};

}  // namespace headless
}  // namespace engine
