/*
 * Starts and stops SDL, its image and font libraries, and the sound backend, with flags that make
 * repeated calls harmless. Sound is started separately from the rest and failure there only means
 * silence, whereas a failed SDL start is reported to the caller.
 */
#include "engine/backend/platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/backend/fonts.h"
#include "engine/core/log.h"

namespace engine {

namespace {
bool g_started = false;
bool g_headless = false;
bool g_audio = false;

// Sets g_audio even when it falls back to silence, so later initPlatform() calls do not try the
// device again until after a shutdown.
void startAudio() {
    std::string error;
    if (SdlMixerAudioBackend* backend = SdlMixerAudioBackend::open(&error)) {
        AudioEngine::instance().setBackend(std::unique_ptr<AudioBackend>(backend));
    } else {
        log("audio: no sound device (%s); playing silence", error.c_str());
        AudioEngine::instance().setBackend(std::make_unique<NullAudioBackend>());
    }
    g_audio = true;
}
}  // namespace

bool initPlatform(const PlatformOptions& options) {
    if (!g_started) {
        // SDL reads these hints when it starts its drivers, so they must be set beforehand.
        if (options.headless) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("platform: SDL does not start: %s", SDL_GetError());
            return false;
        }
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted)
            log("platform: SDL_image lacks PNG or JPEG: %s", IMG_GetError());
        if (!TTF_WasInit() && TTF_Init() != 0) log("platform: SDL_ttf does not start: %s", TTF_GetError());
        g_started = true;
        // Only the call that starts SDL decides this; later calls' headless option is ignored.
        g_headless = options.headless;
    }
    // A later call may still ask for the sound that the first one left out.
    if (options.audio && !g_audio) startAudio();
    return true;
}

void shutdownPlatform() {
    if (!g_started) return;
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    closeAllFonts();
    // The silent backend in place of the mixer closes the device.
    AudioEngine::instance().setBackend(nullptr);
    g_audio = false;
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    g_started = false;
}

bool isHeadless() { return g_headless; }

}  // namespace engine
