#pragma once
// What the audio engine needs from a sound library. Volumes here are 0..1.
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Returns an id above 0, or 0 when the effect cannot be played.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Plays nothing; hands out ids all the same. Used when there is no sound device.
class NullAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override { playing_ = true; }
    void pauseMusic() override { playing_ = false; }
    void resumeMusic() override { playing_ = true; }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    void setMusicVolume(float) override {}
    unsigned playEffect(const std::string&, bool) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}

private:
    bool playing_ = false;
    unsigned lastId_ = 0;
};

// SDL2_mixer. Sounds are loaded once per file and kept; a file that cannot be loaded is logged
// once, by name, and then played as silence.
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Null (with the reason in `error`) when there is no device.
    static SdlMixerAudioBackend* open(std::string* error);
    ~SdlMixerAudioBackend() override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    SdlMixerAudioBackend() = default;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace engine
