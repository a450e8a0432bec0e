#pragma once
// What each object picture shows, and the decoys that each level's scene hides its ten objects
// among. Plain data and plans, free of drawing, so that the asset tests check the same tables
// that the generator draws from.
#include <string>
#include <string_view>
#include <vector>

#include "level/level_record.h"

namespace gen {

// Things that no glyph of the colour font shows well enough, drawn by the generator itself.
enum class DrawnShape {
    None,
    Belt,
    Bowtie,
    Button,
    Cannon,
    Earring,
    Gramophone,
    GreenPearl,
    GunnySack,
    Handcuffs,
    Hanger,
    Harmonica,
    Horseshoe,
    Iron,
    Pipe,
    Rifle,
    Shovel,
    Stamp,
    Whip,
    Whistle,
};

struct ObjectPicture {
    char32_t glyph = 0;  // an emoji of the colour font; 0 when drawn as `shape`
    DrawnShape shape = DrawnShape::None;
    // Pictures of one family look alike (glasses and goggles, a key and a bunch of keys): a
    // scene shows no decoy of the family of one of its objects. Null: a family of its own.
    const char* family = nullptr;

    bool operator==(const ObjectPicture& other) const { return glyph == other.glyph && shape == other.shape; }
    bool looksLike(const ObjectPicture& other) const;
    // A name for messages and caches: the glyph's code point or the shape's name.
    std::string key() const;
};

// An object picture's name: its file name without "_Level_<n>_Ipad.png" ("Coins_Bag" for
// "Coins_Bag_Level_1_Ipad.png"); empty when the file name does not end so.
std::string objectName(std::string_view file, int levelNumber);

// The picture of an object name, or null when the table has none.
const ObjectPicture* pictureOfObject(std::string_view name);

// Every distinct picture that can stand as a decoy: those of every object and some more.
const std::vector<ObjectPicture>& decoyPictures();

// Object pictures: the picture's pixel size is the object's touch box, the glyph fits the
// smaller box in its middle. 68 keeps every close pair of the levels overlapping by at least
// 5 points (the farthest lie 63 apart); 56 keeps neighbouring bar pictures 58 points apart clear
// of each other.
inline constexpr int kObjectSide = 68;
inline constexpr int kObjectGlyphSide = 56;

// The level scene, in picture pixels (y down), 1024 × 768.
struct Decoy {
    ObjectPicture picture;
    float x, y;         // centre
    float side;         // the glyph fits a square of this side
    float degrees;      // turned clockwise
    bool halfCovered;   // scenery hides its lower half
};

// The decoys of a level's scene, seeded by its number: none shows one of its objects or looks
// like one, none lies on an object's place or under the HUD.
std::vector<Decoy> levelDecoys(const LevelRecord& record);

}  // namespace gen
