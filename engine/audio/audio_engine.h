#pragma once
// The game's audio engine: background music and sound effects by file name.
//
// Volumes are kept as the game hands them (it passes 10.0 for "up" and 0 for "off") and mapped
// to the backend's range by clamping to 0..1. While recording is on (tests switch it on; the game
// never does, so a long play keeps nothing), every call is also recorded, so that a test can tell
// which file played, looping or not, at which volume.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine& instance();

    // Takes over the backend; null installs the silent one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void playBackgroundMusic(const char* file, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const char* file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    struct Event {
        enum class Kind { PlayMusic, PauseMusic, ResumeMusic, StopMusic, MusicVolume, PlayEffect,
                          StopEffect, StopAllEffects, EffectsVolume };
        Kind kind;
        std::string file;  // PlayMusic, PlayEffect
        bool loop = false;
        float value = 0;   // the volume handed over, or the effect id (StopEffect)
        unsigned id = 0;   // PlayEffect's result
        float musicVolume = 0, effectsVolume = 0;  // the volumes at the time of the call
    };
    // Off at first. Switching it off also forgets what was recorded.
    void setRecording(bool on);
    bool isRecording() const { return recording_; }
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Back to the start: volumes 1.0, no music, no events (the backend and recording stay).
    void reset();

private:
    AudioEngine();
    void record(Event event);

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    bool recording_ = false;
    std::vector<Event> events_;
};

}  // namespace engine
