#pragma once
// The constant content of a level: its picture, its ten hidden objects and the level that the
// completion panel's next button opens. One record per level, 1 to 30, found by number.
#include <array>

#include "engine/core/geometry.h"

struct HiddenObjectRecord {
    const char* objectImage;        // the object's picture, also its bar picture
    engine::Vec2 objectPosition;    // design point in the level picture; the start position
    float barX;                     // design point of the bar picture
    float barY;
    float barScaleX;                // on top of the design scale
    float barScaleY;
    float barRotation;              // degrees, clockwise; 0 = not turned
};

inline constexpr int kHiddenObjectCount = 10;
inline constexpr int kNoNextLevel = 0;
inline constexpr int kLevelCount = 30;
inline constexpr int kLevelsPerStage = 10;

struct LevelRecord {
    int levelNumber;
    const char* backgroundImage;
    std::array<HiddenObjectRecord, kHiddenObjectCount> hiddenObjects;
    int nextLevel;                  // kNoNextLevel at the end of a stage
};

// The record of level n, or null when n is not 1 to 30.
const LevelRecord* findLevelRecord(int levelNumber);

// Stage W (1 to 3) and level L (1 to 10) of level n; its name "level_W_L".
inline int stageOfLevel(int n) { return (n - 1) / kLevelsPerStage + 1; }
inline int levelInStage(int n) { return (n - 1) % kLevelsPerStage + 1; }
