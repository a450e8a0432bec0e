#pragma once
// The values every screen shares, and the layout conventions they follow. Plain globals, used on
// the drawing thread only; they live in memory and start afresh at every launch.
#include "engine/core/geometry.h"

// The player's coins: 99999 at launch and again whenever a level is built.
extern int coin;
// 0 = sound effects play, 1 = silent.
extern int soundflag;
// The main menu's sound setting: 1 = music and effect volumes up (10.0), 0 = both at 0.
extern int music_new;
// The height left to the running scene beside an advert banner, in percent, minus 1.
extern float ScalePixels;

// Every screen is laid out on a 1024 × 768 grid of design points, origin bottom left.
inline constexpr float kDesignWidth = 1024.f;
inline constexpr float kDesignHeight = 768.f;

// Plays a sound effect once, only while soundflag is 0: the rule of the levels and the choosers.
void playEffectIfSoundOn(const char* file);

// The volume the game hands the audio engine for "sound up".
inline constexpr float kVolumeUp = 10.0f;

// The design-grid factors of a screen: window width / 1024 and height / 768 (1.0 and 1.0 under
// the exact-fit design resolution).
struct DesignGrid {
    float sx = 1.f;
    float sy = 1.f;
    static DesignGrid fromWindow(engine::Size window) {
        return {window.width / kDesignWidth, window.height / kDesignHeight};
    }
    engine::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }
};
