/*
 * Plays music and effects through SDL_mixer, one music track at a time beside a fixed set of
 * effect channels. open() starts the device and creates the state that the other methods work on,
 * and the destructor undoes both. Music is reloaded only when the path changes, whereas effects
 * stay loaded until the backend goes. Callers hold effect ids, not channels, because the mixer
 * reuses a channel once its sound ends; two tables kept in step translate between them.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The number of effects that can sound at once; it also sizes idOnChannel.
constexpr int kChannels = 16;

// Expects 0..1 and scales to the mixer's 0..128, so 0.3 gives 38.4, rounded to 38.
int mixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }
}  // namespace

struct SdlMixerAudioBackend::Impl {
    Mix_Music* music = nullptr;
    // The path last asked for, set even when loading it failed and music is null.
    std::string musicPath;
    std::set<std::string> failedMusic;

    std::map<std::string, Mix_Chunk*> chunks;
    std::set<std::string> failedEffects;
    unsigned lastId = 0;
    // An entry outlives its sound: it goes when the id is stopped or its channel is taken by
    // another effect.
    std::map<unsigned, int> channelOfId;
    // The effect id that each channel last played (0: none), so that stopping an old id never
    // cuts off the effect that took its channel since.
    std::vector<unsigned> idOnChannel = std::vector<unsigned>(kChannels, 0);
};

SdlMixerAudioBackend* SdlMixerAudioBackend::open(std::string* error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // A buffer of 1024 sample frames at 44100 Hz holds about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Without MP3 support the backend still opens, as other formats may play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder: %s", Mix_GetError());
    Mix_AllocateChannels(kChannels);
    auto* backend = new SdlMixerAudioBackend();
    backend->impl_ = new Impl();
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops first, then the sounds are freed, and only then is the device closed: the
    // mixer must be open while its music and chunks are released.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (impl_) {
        if (impl_->music) Mix_FreeMusic(impl_->music);
        for (auto& [path, chunk] : impl_->chunks)
            if (chunk) Mix_FreeChunk(chunk);
        delete impl_;
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    // The same path again reuses the loaded track and starts it from the beginning. If that path
    // failed before, music is still null and nothing plays.
    if (path != impl_->musicPath) {
        if (impl_->music) Mix_FreeMusic(impl_->music);
        impl_->music = nullptr;
        impl_->musicPath = path;
        if (!impl_->failedMusic.count(path)) {
            impl_->music = Mix_LoadMUS(path.c_str());
            if (!impl_->music) {
                log("audio: cannot load music '%s': %s", path.c_str(), Mix_GetError());
                impl_->failedMusic.insert(path);
            }
        }
    }
    // Here 1 means play once, unlike the repeat count that Mix_PlayChannel takes.
    if (impl_->music && Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0)
        log("audio: cannot play music '%s': %s", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlMixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

void SdlMixerAudioBackend::stopMusic() { Mix_HaltMusic(); }

// Mix_PlayingMusic stays true while music is paused, hence the second test.
bool SdlMixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    const unsigned id = ++impl_->lastId;
    Mix_Chunk* chunk = nullptr;
    if (const auto it = impl_->chunks.find(path); it != impl_->chunks.end()) {
        chunk = it->second;
    } else if (!impl_->failedEffects.count(path)) {
        // Our own stream, closed here: SDL_mixer does not free it when the file is no sound.
        if (SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(stream, 0);
            SDL_RWclose(stream);
        }
        if (chunk) {
            impl_->chunks.emplace(path, chunk);
        } else {
            log("audio: cannot load effect '%s': %s", path.c_str(), Mix_GetError());
            impl_->failedEffects.insert(path);
        }
    }
    if (!chunk) return id;  // silence, but the caller still gets an id to stop
    // The first -1 picks a free channel. The last argument counts extra repeats, so 0 plays once
    // and -1 loops without end.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // With all 16 channels busy the result is -1: the effect is dropped, and stopping its id later
    // does nothing.
    if (channel < 0 || channel >= int(impl_->idOnChannel.size())) return id;
    // If effect 3 ended on channel 2 and effect 9 now gets that channel, id 3 is forgotten here.
    // An untouched channel holds 0, which is never handed out, so nothing is erased.
    impl_->channelOfId.erase(impl_->idOnChannel[std::size_t(channel)]);
    impl_->idOnChannel[std::size_t(channel)] = id;
    impl_->channelOfId[id] = channel;
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    const auto it = impl_->channelOfId.find(id);
    if (it == impl_->channelOfId.end()) return;
    const int channel = it->second;
    if (impl_->idOnChannel[std::size_t(channel)] == id && Mix_Playing(channel)) Mix_HaltChannel(channel);
    impl_->idOnChannel[std::size_t(channel)] = 0;
    impl_->channelOfId.erase(it);
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    // lastId is left alone, so ids from before the stop are not handed out again.
    impl_->channelOfId.clear();
    std::fill(impl_->idOnChannel.begin(), impl_->idOnChannel.end(), 0u);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixerVolume(volume)); }

}  // namespace engine
