#include "shell/game_state.h"

#include "engine/audio/audio_engine.h"

int coin = 0;
int soundflag = 0;
int music_new = 1;
// Never read before the first banner report sets it.
float ScalePixels = 100.0f;

void playEffectIfSoundOn(const char* file) {
    if (soundflag == 0) engine::AudioEngine::instance().playEffect(file);
}
