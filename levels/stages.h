#pragma once
// The records of the three stages, in level order.
#include "level/level_record.h"

extern const LevelRecord kStage1Levels[kLevelsPerStage];
extern const LevelRecord kStage2Levels[kLevelsPerStage];
extern const LevelRecord kStage3Levels[kLevelsPerStage];
