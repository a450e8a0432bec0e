#pragma once
// Starting and stopping SDL and its libraries.
namespace engine {

struct PlatformOptions {
    // SDL's dummy video and audio drivers: no window, no sound device.
    bool headless = true;
    bool audio = true;
};

// Starts SDL (video or dummy), SDL2_image, SDL2_ttf and, when asked, the audio engine's SDL_mixer
// backend (falling back to silence with one log line). Safe to call again.
bool initPlatform(const PlatformOptions& options);
void shutdownPlatform();
bool isHeadless();

}  // namespace engine
