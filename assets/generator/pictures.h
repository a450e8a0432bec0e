#pragma once
// What each generated picture looks like.
#include <optional>

#include "assets/catalog.h"
#include "assets/generator/canvas.h"
#include "level/level_record.h"

namespace gen {

// Full-screen pictures without transparency, saved without an alpha channel.
bool isOpaque(assets::Look look);
Canvas drawScreenPicture(const assets::Picture& picture);

inline constexpr int kSceneWidth = 1024;
inline constexpr int kSceneHeight = 768;
// The picture of a level: sky, sun or moon, hills and scenery, and the decoys that its ten
// objects hide among, all seeded by its number.
Canvas drawLevelScene(const LevelRecord& record);
// Writes "Level n" small in the scene's top left corner.
void labelLevelScene(Canvas& scene, int levelNumber);
// The level chooser's preview: the scene shrunk, with the level's number large on it.
Canvas drawPreview(const Canvas& scene, int levelNumber, int width, int height);

// An object's picture: a transparent kObjectSide square with the thing its name shows fitted
// into the middle kObjectGlyphSide square, no caption. Nullopt, with a log line, when the table
// has no picture for the name or the font lacks the glyph.
std::optional<Canvas> drawObject(const char* file, int levelNumber);

}  // namespace gen
