#include "headless/HeadlessBackend.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Png.h"
#include "engine/RecentRecord.h"
#include "engine/Services.h"
#include "engine/SoftwareRenderer.h"

namespace engine {
namespace headless {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// --- audio ------------------------------------------------------------------------------------

void RecordingAudio::preloadBackgroundMusic(const std::string& file) {
    recordRecent(_calls, Call{"preloadBackgroundMusic", file});
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Call c{"playBackgroundMusic", file};
    c.looped = loop;
    recordRecent(_calls, c);
    _music = file;
    _paused = false;
}

void RecordingAudio::stopBackgroundMusic(bool releaseData) {
    // Recorded before _music is cleared, so the call names the track being stopped, or has an
    // empty name if none was set.
    Call c{"stopBackgroundMusic", _music};
    c.releaseData = releaseData;
    recordRecent(_calls, c);
    _music.clear();
    _paused = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    recordRecent(_calls, Call{"pauseBackgroundMusic", _music});
    // Pausing needs a track; with none set the flag keeps its value. Playing and stopping both
    // reset it, so a new track does not start out paused.
    if (!_music.empty()) _paused = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    recordRecent(_calls, Call{"resumeBackgroundMusic", _music});
    _paused = false;
}

bool RecordingAudio::isBackgroundMusicPlaying() { return !_music.empty() && !_paused; }

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    Call c{"setBackgroundMusicVolume", ""};
    // The getter and the record share the clamped value: 1.5 is kept and recorded as 1.0, -0.2 as
    // 0.
    c.volume = _musicVolume = clampVolume(volume);
    recordRecent(_calls, c);
}

float RecordingAudio::getBackgroundMusicVolume() { return _musicVolume; }

void RecordingAudio::preloadEffect(const std::string& file) { recordRecent(_calls, Call{"preloadEffect", file}); }

unsigned int RecordingAudio::playEffect(const std::string& file, bool loop) {
    Call c{"playEffect", file};
    c.looped = loop;
    if (_playing.size() >= static_cast<size_t>(EFFECT_CHANNELS)) {
        // The map is ordered by id, so this finds the oldest one-shot. If the limit were 2, with
        // id 1 looped and id 2 a one-shot, a third effect would drop 2 and get id 3.
        auto oneShot = std::find_if(_playing.begin(), _playing.end(), [](const auto& p) { return !p.second.looped; });
        if (oneShot != _playing.end()) _playing.erase(oneShot);
    }
    if (_playing.size() < static_cast<size_t>(EFFECT_CHANNELS)) {
        // If looped effects hold all channels, nothing was erased above: the id stays 0, no entry
        // is made, and the call is still recorded.
        c.id = _nextId++;
        _playing[c.id] = Playing{file, loop};
    }
    recordRecent(_calls, c);
    return c.id;
}

void RecordingAudio::stopEffect(unsigned int soundId) {
    auto it = _playing.find(soundId);
    // The file name is copied out before the entry is erased. An unknown id is recorded too, with
    // an empty file.
    Call c{"stopEffect", it == _playing.end() ? std::string() : it->second.file};
    c.id = soundId;
    recordRecent(_calls, c);
    if (it != _playing.end()) _playing.erase(it);
}

void RecordingAudio::unloadEffect(const std::string& file) {
    recordRecent(_calls, Call{"unloadEffect", file});
    for (auto it = _playing.begin(); it != _playing.end();) it = it->second.file == file ? _playing.erase(it) : std::next(it);
}

void RecordingAudio::setEffectsVolume(float volume) {
    Call c{"setEffectsVolume", ""};
    c.volume = _effectsVolume = clampVolume(volume);
    recordRecent(_calls, c);
}

float RecordingAudio::getEffectsVolume() { return _effectsVolume; }

std::vector<RecordingAudio::Call> RecordingAudio::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : _calls)
        if (c.op == op) out.push_back(c);
    return out;
}

// Assigning a fresh object also puts both volumes back to 1.0 and restarts the ids at 1, so ids
// from before the call may be given out again.
void RecordingAudio::clear() { *this = RecordingAudio(); }

// --- capture ----------------------------------------------------------------------------------

bool HeadlessCapture::captureToFile(const std::string& fullPath) {
    bool ok = false;
    Director* director = Director::getInstance();
    // The failing switch is tested first, so a forced failure draws nothing. Both outcomes end up
    // in _requests with their result.
    if (!_failing && director->getOpenGLView()) {
        SoftwareRenderer canvas;  // drawScene sizes it to the design area
        director->drawScene(&canvas);
        ok = writePng(fullPath, canvas.getPixels(), canvas.getWidth(), canvas.getHeight());
    }
    if (!ok) log("captureScreen: %s not written", fullPath.c_str());
    recordRecent(_requests, Request{fullPath, ok});
    return ok;
}

// --- backend ----------------------------------------------------------------------------------

HeadlessBackend::~HeadlessBackend() { uninstall(); }

void HeadlessBackend::install() {
    auto& s = Services::get();
    s.audio = &_audio;
    s.capture = &_capture;
    s.messageBox = &_messageBox;
    s.textMetrics = &_textMetrics;
    _installed = true;
}

void HeadlessBackend::uninstall() {
    if (!_installed) return;
    auto& s = Services::get();
    // A slot is emptied only if it still points here; a backend that was installed later keeps its
    // own.
    if (s.audio == &_audio) s.audio = nullptr;
    if (s.capture == &_capture) s.capture = nullptr;
    if (s.messageBox == &_messageBox) s.messageBox = nullptr;
    if (s.textMetrics == &_textMetrics) s.textMetrics = nullptr;
    _installed = false;
}

// Leaves the installation and the text metrics as they are, so a test can clear between two phases
// without installing again.
void HeadlessBackend::clear() {
    _audio.clear();
    _capture.clear();
    _messageBox.clear();
}

}  // namespace headless
}  // namespace engine
