/*
 * Finds a level's record by stage and place: level 17 is kStage2Levels[6].
 */
#include "levels/stages.h"

const LevelRecord* findLevelRecord(int levelNumber) {
    if (levelNumber < 1 || levelNumber > kLevelCount) return nullptr;
    static const LevelRecord* const kStages[] = {kStage1Levels, kStage2Levels, kStage3Levels};
    return &kStages[stageOfLevel(levelNumber) - 1][levelInStage(levelNumber) - 1];
}
