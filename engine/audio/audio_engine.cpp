/*
 * Forwards the game's music and effect calls to whichever backend is installed, then notes them in
 * a list while recording is on. One shared engine holds the backend, both volumes and that list.
 * File names are resolved to full paths on their way to the backend, while the list keeps the name
 * the game used. The volumes are stored here as well as sent on, so that a backend installed later
 * can be brought to the same levels.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/file_utils.h"

namespace engine {

namespace {
// The game hands 10.0 for "up"; the backend wants 0..1.
float backendVolume(float volume) { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }

// A null name becomes an empty one, since building a std::string from a null pointer is undefined.
std::string fileName(const char* file) { return file ? file : ""; }

// Leaves musicVolume and effectsVolume at 0; record() fills them in.
AudioEngine::Event makeEvent(AudioEngine::Event::Kind kind, std::string file = {}, bool loop = false,
                             float value = 0, unsigned id = 0) {
    AudioEngine::Event event{};
    event.kind = kind;
    event.file = std::move(file);
    event.loop = loop;
    event.value = value;
    event.id = id;
    return event;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

// Starting with the silent backend gives calls made before setBackend() a valid object to go to.
AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend goes first, so that a mixer closes its device before another opens one.
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // A new backend knows nothing of earlier volume calls, so the kept values are applied again.
    // Music and effects that were playing are not restarted.
    backend_->setMusicVolume(backendVolume(musicVolume_));
    backend_->setEffectsVolume(backendVolume(effectsVolume_));
}

void AudioEngine::setRecording(bool on) {
    recording_ = on;
    if (!on) events_.clear();
}

void AudioEngine::record(Event event) {
    if (!recording_) return;
    event.musicVolume = musicVolume_;
    event.effectsVolume = effectsVolume_;
    events_.push_back(std::move(event));
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    const std::string name = fileName(file);
    backend_->playMusic(FileUtils::instance().fullPathForFilename(name), loop);
    record(makeEvent(Event::Kind::PlayMusic, name, loop));
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
    record(makeEvent(Event::Kind::PauseMusic));
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
    record(makeEvent(Event::Kind::ResumeMusic));
}

void AudioEngine::stopBackgroundMusic() {
    backend_->stopMusic();
    record(makeEvent(Event::Kind::StopMusic));
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored before record() runs: after a call with 10.0 the getter and the event's value and
    // musicVolume all give 10.0, while the backend gets 1.0.
    musicVolume_ = volume;
    backend_->setMusicVolume(backendVolume(volume));
    record(makeEvent(Event::Kind::MusicVolume, {}, false, volume));
}

unsigned AudioEngine::playEffect(const char* file, bool loop) {
    const std::string name = fileName(file);
    const unsigned id = backend_->playEffect(FileUtils::instance().fullPathForFilename(name), loop);
    record(makeEvent(Event::Kind::PlayEffect, name, loop, 0, id));
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
    record(makeEvent(Event::Kind::StopEffect, {}, false, float(id), id));
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
    record(makeEvent(Event::Kind::StopAllEffects));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    backend_->setEffectsVolume(backendVolume(volume));
    record(makeEvent(Event::Kind::EffectsVolume, {}, false, volume));
}

void AudioEngine::reset() {
    backend_->stopMusic();
    backend_->stopAllEffects();
    musicVolume_ = 1.f;
    effectsVolume_ = 1.f;
    backend_->setMusicVolume(1.f);
    backend_->setEffectsVolume(1.f);
    events_.clear();
}

}  // namespace engine
