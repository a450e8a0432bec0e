#pragma once
// What each generated picture looks like.
#include <string>

#include "assets/catalog.h"
#include "assets/generator/canvas.h"

namespace gen {

// Full-screen pictures without transparency, saved without an alpha channel.
bool isOpaque(assets::Look look);
Canvas drawScreenPicture(const assets::Picture& picture);

inline constexpr int kSceneWidth = 1024;
inline constexpr int kSceneHeight = 768;
// The picture of level n: sky, sun or moon, hills and scenery, all seeded by n.
Canvas drawLevelScene(int levelNumber);
// Writes "Level n" small in the scene's top left corner.
void labelLevelScene(Canvas& scene, int levelNumber);
// The level chooser's preview: the scene shrunk, with the level's number large on it.
Canvas drawPreview(const Canvas& scene, int levelNumber, int width, int height);

inline constexpr int kObjectMinSide = 66;
inline constexpr int kObjectMaxSide = 110;
// The name shown on an object picture: the file name without "_Level_<n>_Ipad.png", with
// spaces for underscores ("Broken_Glasses_Level_1_Ipad.png" -> "Broken Glasses").
std::string objectCaption(const char* file, int levelNumber);
Canvas drawObject(const char* file, int levelNumber);

}  // namespace gen
