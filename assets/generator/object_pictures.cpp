/*
 * Maps the object names in level records to pictures, and plans the clutter around each level's
 * objects. A file name is cut down to an object name, which is looked up in a fixed table; a
 * second table adds pictures that serve only as decoys. To plan a level, the code drops from the
 * joined tables whatever resembles the level's own objects, shuffles the rest, and tries random
 * places until enough fit. One generator seeded with the level number makes all the choices, so
 * the same record and tables give the same plan. The plan is only data: nothing is drawn here.
 */
#include "assets/generator/object_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "assets/generator/random.h"

namespace gen {
namespace {

// `family` is kept as a bare pointer, so it must outlive the picture; the string literals in the
// tables do. These two helpers also keep to the rule that a picture has either a glyph or a shape,
// not both.
constexpr ObjectPicture glyph(char32_t code, const char* family = nullptr) {
    return {code, DrawnShape::None, family};
}
constexpr ObjectPicture drawn(DrawnShape shape, const char* family = nullptr) { return {0, shape, family}; }

// The name is matched exactly, case included, so a row must keep the odd spelling of the file name
// it serves.
struct Entry {
    const char* name;
    ObjectPicture picture;
};

// One row an object name, as the level records spell it. Where no glyph shows the thing, the
// nearest one a player would take for it (a telescope for binoculars, salt for a salt lick), or
// a shape of our own.
constexpr Entry kObjects[] = {
    {"Ant", glyph(U'🐜', "crawler")},
    {"Arrow", glyph(U'🏹')},
    {"Axe", glyph(U'🪓')},
    {"Balloon", glyph(U'🎈', "on a string")},
    {"Balut", glyph(U'🥚')},
    {"Banana", glyph(U'🍌')},
    {"Basebal_Copyl", glyph(U'⚾', "ball")},
    {"Bat", glyph(U'🦇')},
    {"Bedge", glyph(U'🎖')},
    {"Bee", glyph(U'🐝')},
    {"Beer_Pelt", glyph(U'🐻', "bear")},
    {"Beetle_Necklace", glyph(U'🐞')},
    {"Bell", glyph(U'🔔')},
    {"Belt", drawn(DrawnShape::Belt)},
    {"Binocular", glyph(U'🔭')},
    {"Bird", glyph(U'🐦', "bird")},
    {"Boat", glyph(U'⛵')},
    {"Bones", glyph(U'🦴')},
    {"Bottle", glyph(U'🍾')},
    {"Bowling_Pin", glyph(U'🎳')},
    {"Bowtie", drawn(DrawnShape::Bowtie, "bow")},
    {"Boxing_Glove", glyph(U'🥊')},
    {"Bracelet", glyph(U'📿')},
    {"Broach", glyph(U'💎')},
    {"Broken_Frame_Copy", glyph(U'🖼')},
    {"Broken_Glasses", glyph(U'👓', "eyewear")},
    {"Broom", glyph(U'🧹')},
    {"Broom_Copy", glyph(U'🧹')},
    {"Bug", glyph(U'🐛')},
    {"Bulb", glyph(U'💡')},
    {"Bumerang", glyph(U'🪃')},
    {"Butterfly", glyph(U'🦋')},
    {"Button", drawn(DrawnShape::Button)},
    {"Cactus", glyph(U'🌵')},
    {"Calculator", glyph(U'🧮')},
    {"Calender", glyph(U'📅')},
    {"Camera", glyph(U'📷')},
    {"Candle", glyph(U'🕯')},
    {"Candle_Stick", glyph(U'🕯')},
    {"Cane_Stick", glyph(U'🦯')},
    {"Cannon", drawn(DrawnShape::Cannon)},
    {"Cap", glyph(U'🧢', "hat")},
    {"Car", glyph(U'🚗')},
    {"Card", glyph(U'🃏')},
    {"Cat", glyph(U'🐈')},
    {"Chess_Pawn", glyph(U'♟')},
    {"Cigar", glyph(U'🚬')},
    {"Clock", glyph(U'⏰', "clock")},
    {"Cloth", glyph(U'🧣')},
    {"Cocroach", glyph(U'🪳', "crawler")},
    {"Coin", glyph(U'🪙', "money")},
    {"Coins", glyph(U'🪙', "money")},
    {"Coins_Bag", glyph(U'💰', "money")},
    {"Cold_Cutter", glyph(U'🔨')},
    {"Comb", glyph(U'🪮')},
    {"Compass", glyph(U'🧭')},
    {"Crab", glyph(U'🦀')},
    {"Crown", glyph(U'👑')},
    {"Dice", glyph(U'🎲')},
    {"Document", glyph(U'📄')},
    {"Dollar", glyph(U'💵', "money")},
    {"Dollar_Bag", glyph(U'💰', "money")},
    {"Doorknob", glyph(U'🚪')},
    {"Duck", glyph(U'🦆', "duck")},
    {"Earing", drawn(DrawnShape::Earring)},
    {"Envelop", glyph(U'✉')},
    {"Envelop_Copy", glyph(U'✉')},
    {"Eye", glyph(U'👁')},
    {"Feather", glyph(U'🪶')},
    {"Fish", glyph(U'🐟', "fish")},
    {"Flag", glyph(U'🚩')},
    {"Flower_Pot", glyph(U'🪴')},
    {"Foot_Print", glyph(U'👣')},
    {"Footbal_Cpoyl", glyph(U'⚽')},
    {"Fork", glyph(U'🍴', "cutlery")},
    {"Genie_lamp", glyph(U'🪔')},
    {"Glass", glyph(U'🥃', "drink")},
    {"Glasses", glyph(U'👓', "eyewear")},
    {"Globe", glyph(U'🌍')},
    {"Glove", glyph(U'🧤')},
    {"Glove_Copy", glyph(U'🧤')},
    {"Goblet", glyph(U'🍷', "drink")},
    {"Goggle", glyph(U'🥽', "eyewear")},
    {"Gramaphone", drawn(DrawnShape::Gramophone)},
    {"Green_Pearl", drawn(DrawnShape::GreenPearl)},
    {"Gunny_Sack", drawn(DrawnShape::GunnySack)},
    {"Hairpin", glyph(U'🧷')},
    {"Hand_Cuff", drawn(DrawnShape::Handcuffs)},
    {"Hand_Mirror", glyph(U'🪞')},
    {"Handcuff", drawn(DrawnShape::Handcuffs)},
    {"Handmirror", glyph(U'🪞')},
    {"Hanger", drawn(DrawnShape::Hanger)},
    {"Harmonica", drawn(DrawnShape::Harmonica)},
    {"Hook", glyph(U'🪝', "hook")},
    {"Horn", glyph(U'📯', "brass")},
    {"Horse", glyph(U'🐎')},
    {"Horse_Shooe", drawn(DrawnShape::Horseshoe, "horseshoe")},
    {"Iron", drawn(DrawnShape::Iron)},
    {"Iron_Nails", glyph(U'🔩')},
    {"Jug", glyph(U'🏺')},
    {"Key", glyph(U'🔑', "key")},
    {"Key_Bunch", glyph(U'🗝', "key")},
    {"Keys", glyph(U'🗝', "key")},
    {"Knife", glyph(U'🔪', "blade")},
    {"Lamp", glyph(U'🪔')},
    {"Lantern", glyph(U'🏮')},
    {"Lion", glyph(U'🦁')},
    {"Lizard", glyph(U'🦎')},
    {"Mandolin", glyph(U'🪕', "strings")},
    {"Mask", glyph(U'🎭')},
    {"Megnifying_Glass", glyph(U'🔍')},
    {"Mike", glyph(U'🎤')},
    {"Mobile", glyph(U'📱')},
    {"Monkey", glyph(U'🐒')},
    {"Moon", glyph(U'🌙')},
    {"Mug", glyph(U'☕')},
    {"Mushroom", glyph(U'🍄')},
    {"Necklace", glyph(U'📿')},
    {"Paint_Brush", glyph(U'🖌', "brush")},
    {"Paperclip", glyph(U'📎')},
    {"Pawn", glyph(U'♟')},
    {"Pear", glyph(U'🍐')},
    {"Pelican", glyph(U'🦢')},
    {"Pencile", glyph(U'✏')},
    {"Penguin", glyph(U'🐧')},
    {"Phone_Recevier", glyph(U'📞')},
    {"Photoframe", glyph(U'🖼')},
    {"Pipe", drawn(DrawnShape::Pipe)},
    {"Pistol", glyph(U'🔫', "gun")},
    {"Pocket_Watch", glyph(U'⏱', "clock")},
    {"Purse", glyph(U'👛')},
    {"Quill", glyph(U'🪶')},
    {"Razor", glyph(U'🪒')},
    {"Ribbon", glyph(U'🎀', "bow")},
    {"Riding_Shooe_Copy", glyph(U'👢', "boot")},
    {"Rifle", drawn(DrawnShape::Rifle, "gun")},
    {"Ring", glyph(U'💍')},
    {"Rope", glyph(U'🪢')},
    {"Rubber_Duck", glyph(U'🐤', "duck")},
    {"Safetypin", glyph(U'🧷')},
    {"Salt_Lick", glyph(U'🧂')},
    {"Saw_copy", glyph(U'🪚')},
    {"Scissor", glyph(U'✂')},
    {"Screwdriver", glyph(U'🪛')},
    {"Shear", glyph(U'✂')},
    {"Showel", drawn(DrawnShape::Shovel)},
    {"Skate_Board", glyph(U'🛹')},
    {"Snail", glyph(U'🐌', "shell")},
    {"Snooker_Ball", glyph(U'🎱')},
    {"Spider", glyph(U'🕷')},
    {"Spool", glyph(U'🧵')},
    {"Stake_and_Rope", glyph(U'🪢')},
    {"Stamp", drawn(DrawnShape::Stamp)},
    {"Statue", glyph(U'🗿')},
    {"Strawberry", glyph(U'🍓')},
    {"Swimming_Goggle", glyph(U'🥽', "eyewear")},
    {"Sword", glyph(U'🗡', "blade")},
    {"Tag", glyph(U'🏷')},
    {"Telephone_Receiver", glyph(U'📞')},
    {"Thread_Spool", glyph(U'🧵')},
    {"Tie", glyph(U'👔')},
    {"Torch", glyph(U'🔦')},
    {"Trophy", glyph(U'🏆')},
    {"Trophy_copy", glyph(U'🏆')},
    {"Trumpet", glyph(U'🎺', "brass")},
    {"Umbrella", glyph(U'☂', "umbrella")},
    {"Violin", glyph(U'🎻', "strings")},
    {"Wanted_Card_Copy", glyph(U'📜')},
    {"Water_Bottle", glyph(U'🧴')},
    {"Water_Glass", glyph(U'🥛', "drink")},
    {"Wheel_Copy", glyph(U'🛞')},
    {"Whip", drawn(DrawnShape::Whip)},
    {"Wire_Brush", glyph(U'🪥', "brush")},
    {"Wishel", drawn(DrawnShape::Whistle)},
    {"Wrench", glyph(U'🔧')},
    {"Wrist_Watch", glyph(U'⌚', "clock")},
};

// Things that stand only as decoys, with the families of the objects they resemble.
constexpr ObjectPicture kDecoysOnly[] = {
    glyph(U'🍎'), glyph(U'🎁'), glyph(U'🧦'), glyph(U'🥕'), glyph(U'🍋'), glyph(U'🐸'), glyph(U'🦉'), glyph(U'🌻'),
    glyph(U'🍇'), glyph(U'🪁'), glyph(U'🧩'), glyph(U'🧀'), glyph(U'🍩'), glyph(U'🐢'), glyph(U'🦔'), glyph(U'🍪'),
    glyph(U'🪣'), glyph(U'🧯'), glyph(U'🌰'), glyph(U'🍒'), glyph(U'🥥'), glyph(U'📚'), glyph(U'🔋'), glyph(U'🪤'),
    glyph(U'🧺'), glyph(U'🪑'), glyph(U'🥁'), glyph(U'📦'), glyph(U'🧳'), glyph(U'🪆'), glyph(U'🍉'), glyph(U'🥐'),
    glyph(U'🍞'), glyph(U'🐙'), glyph(U'🐇'), glyph(U'🦊'),
    glyph(U'🧸', "bear"), glyph(U'🪀', "on a string"), glyph(U'🥄', "cutlery"), glyph(U'🏐', "ball"),
    glyph(U'🐚', "shell"), glyph(U'🎩', "hat"), glyph(U'👒', "hat"), glyph(U'🪖', "hat"), glyph(U'⚓', "hook"),
    glyph(U'🐠', "fish"), glyph(U'🦜', "bird"), glyph(U'🥾', "boot"), glyph(U'🌂', "umbrella"),
    glyph(U'🕶', "eyewear"), glyph(U'🎷', "brass"), glyph(U'🎸', "strings"), glyph(U'🧲', "horseshoe"),
    glyph(U'🕰', "clock"), glyph(U'🪲', "crawler"), glyph(U'🐥', "duck"),
};

// The names must stay distinct, because key() returns them to tell shapes apart. With no default
// case, a compiler can warn when a new shape lacks a name; "?" is reached only by a value outside
// the enum.
const char* shapeName(DrawnShape shape) {
    switch (shape) {
    case DrawnShape::None: return "none";
    case DrawnShape::Belt: return "belt";
    case DrawnShape::Bowtie: return "bowtie";
    case DrawnShape::Button: return "button";
    case DrawnShape::Cannon: return "cannon";
    case DrawnShape::Earring: return "earring";
    case DrawnShape::Gramophone: return "gramophone";
    case DrawnShape::GreenPearl: return "green pearl";
    case DrawnShape::GunnySack: return "gunny sack";
    case DrawnShape::Handcuffs: return "handcuffs";
    case DrawnShape::Hanger: return "hanger";
    case DrawnShape::Harmonica: return "harmonica";
    case DrawnShape::Horseshoe: return "horseshoe";
    case DrawnShape::Iron: return "iron";
    case DrawnShape::Pipe: return "pipe";
    case DrawnShape::Rifle: return "rifle";
    case DrawnShape::Shovel: return "shovel";
    case DrawnShape::Stamp: return "stamp";
    case DrawnShape::Whip: return "whip";
    case DrawnShape::Whistle: return "whistle";
    }
    return "?";
}

// Boxes of the scene that the HUD covers (picture pixels, y down): the hint and pause buttons
// and the level's name in the top left corner.
struct Box {
    // Two opposite corners, with x0 below x1 and y0 below y1; the overlap test in levelDecoys
    // relies on that order.
    float x0, y0, x1, y1;
};
constexpr Box kHud[] = {{680, 11, 880, 83}, {900, 13, 976, 89}, {28, 24, 140, 56}};

// Where decoy centres may lie: inside the frame's opening, above the bar.
constexpr Box kDecoyArea{44, 40, 980, 572};
// A goal rather than a promise: levelDecoys returns fewer when its attempts run out first.
constexpr int kDecoysPerLevel = 44;
// The side of a decoy's square in picture pixels. At the largest, a decoy reaches 29 from its
// centre, so it can extend past kDecoyArea, which bounds only centres. Two neighbours may also
// overlap, as their centres need be only 40 apart.
constexpr float kDecoyMinSide = 44, kDecoyMaxSide = 58;
// Centre to centre: far enough from an object that it stays whole in view, and from another
// decoy that clutter does not become a heap.
constexpr float kClearOfObject = 46, kClearOfDecoy = 40;

}  // namespace

// Equality comes first because it ignores the family, and a picture without one must still
// resemble itself. Otherwise both families must be set: two nulls do not match. The text is
// compared, not the pointers, since equal literals need not share an address. So "Key" and
// "Key_Bunch" look alike through "key", though their glyphs differ.
bool ObjectPicture::looksLike(const ObjectPicture& other) const {
    if (*this == other) return true;
    return family && other.family && std::strcmp(family, other.family) == 0;
}

// The shape wins when one is set. Glyph keys start with "U+", which no shape name does, so the two
// kinds cannot clash.
std::string ObjectPicture::key() const {
    if (shape != DrawnShape::None) return shapeName(shape);
    char code[16];
    // At least four hex digits: the ant gives "U+1F41C", the scissors "U+2702". Even eight digits
    // with the prefix and the closing null take 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(glyph));
    return code;
}

// The level number is part of the suffix, so a file of another level yields an empty name. For
// "Coins_Bag_Level_1_Ipad.png" and level 1 the suffix has 17 of the 26 characters, which leaves
// the 9 of "Coins_Bag".
std::string objectName(std::string_view file, int levelNumber) {
    const std::string suffix = "_Level_" + std::to_string(levelNumber) + "_Ipad.png";
    // With `<=`, a file name that is nothing but the suffix is refused as well.
    if (file.size() <= suffix.size() || !file.ends_with(suffix)) return {};
    return std::string(file.substr(0, file.size() - suffix.size()));
}

// Scans the table from the top. The pointer leads into the constant table, so it stays valid for
// the whole run and is not to be freed. An empty name, as objectName returns for a file it does
// not recognise, matches no row and gives null.
const ObjectPicture* pictureOfObject(std::string_view name) {
    for (const Entry& entry : kObjects)
        if (name == entry.name) return &entry.picture;
    return nullptr;
}

const std::vector<ObjectPicture>& decoyPictures() {
    // Built on the first call and only read afterwards. The language lets one thread build it
    // while others wait, so concurrent callers need no lock.
    static const std::vector<ObjectPicture> pictures = [] {
        std::vector<ObjectPicture> all;
        auto add = [&all](const ObjectPicture& p) {
            // Several names share a picture, such as "Broom" and "Broom_Copy"; without this test
            // it would enter the pool more than once. Equality leaves out the family, so the first
            // row's family stands, and rows that share a picture should name the same one.
            if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
        };
        // The order of this list feeds the shuffle in levelDecoys, so adding or moving a row in
        // either table can change the decoys of existing levels.
        for (const Entry& entry : kObjects) add(entry.picture);
        for (const ObjectPicture& p : kDecoysOnly) add(p);
        return all;
    }();
    return pictures;
}

// Works in three steps: filter the pictures, shuffle them, then place them by trial and rejection.
// The record is only read.
std::vector<Decoy> levelDecoys(const LevelRecord& record) {
    // The pictures of the level's own objects. An object whose name has no row in the table adds
    // nothing here, so it rules no decoy out.
    std::vector<ObjectPicture> own;
    for (const HiddenObjectRecord& object : record.hiddenObjects)
        if (const ObjectPicture* p = pictureOfObject(objectName(object.objectImage, record.levelNumber)))
            own.push_back(*p);
    // What is left for this level. An object of the family "key", for instance, removes both key
    // glyphs, so that no decoy can be mistaken for it.
    std::vector<ObjectPicture> pool;
    for (const ObjectPicture& candidate : decoyPictures())
        if (std::none_of(own.begin(), own.end(), [&](const ObjectPicture& p) { return p.looksLike(candidate); }))
            pool.push_back(candidate);

    // Level 1 seeds with 104760, level 2 with 209489. The shuffle and the placing share this one
    // generator, so adding, removing or reordering a draw changes everything that follows it.
    Random r(static_cast<std::uint64_t>(record.levelNumber) * 104729u + 31u);
    // A fresh order of the pool for each level; a picture comes back only once all have been used.
    for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[r.below(static_cast<int>(i))]);

    std::vector<Decoy> decoys;
    // The cap ends the search when the level is too crowded for the full number. The test for an
    // empty pool also keeps the modulo below from dividing by zero.
    for (int attempt = 0; attempt < 6000 && static_cast<int>(decoys.size()) < kDecoysPerLevel && !pool.empty();
         ++attempt) {
        // The values for an attempt are drawn before its place is checked, so a rejected attempt
        // still moves the generator on.
        const float x = r.uniform(kDecoyArea.x0, kDecoyArea.x1), y = r.uniform(kDecoyArea.y0, kDecoyArea.y1);
        const float side = r.uniform(kDecoyMinSide, kDecoyMaxSide);
        // About two decoys in five are turned, by up to 35 degrees either way. The angle is drawn
        // only for those, so the number of draws varies between attempts.
        const bool turned = r.below(5) < 2;
        const float degrees = turned ? r.uniform(-35, 35) : 0.f;
        // About three decoys in ten are marked as half covered.
        const bool covered = r.below(10) < 3;
        const float half = side / 2;
        const bool onHud = std::any_of(std::begin(kHud), std::end(kHud), [&](const Box& b) {
            // Two boxes overlap when they do so on both axes; edges that merely touch are allowed.
            // A decoy of side 58 at x = 650 ends at 679 and clears the box that starts at 680,
            // while at x = 652 it ends at 681 and is refused if their heights overlap too.
            return x + half > b.x0 && x - half < b.x1 && y + half > b.y0 && y - half < b.y1;
        });
        if (onHud) continue;
        const bool onObject = std::any_of(record.hiddenObjects.begin(), record.hiddenObjects.end(),
                                          [&](const HiddenObjectRecord& o) {
                                              // Object positions count y up from the bottom of the
                                              // 768-pixel scene, so y is flipped first. An object
                                              // at (500, 468) lies at (500, 300) in the picture: a
                                              // decoy centre at (530, 330) is about 42 away and
                                              // refused, one at (540, 330) is 50 away and kept.
                                              return std::hypot(x - o.objectPosition.x,
                                                                y - (768 - o.objectPosition.y)) < kClearOfObject;
                                          });
        if (onObject) continue;
        // Only decoys already accepted count, so earlier ones hold their places and later ones
        // must fit around them.
        const bool onDecoy = std::any_of(decoys.begin(), decoys.end(), [&](const Decoy& d) {
            return std::hypot(x - d.x, y - d.y) < kClearOfDecoy;
        });
        if (onDecoy) continue;
        // The index is the number of decoys placed, not of attempts, so a refused place does not
        // use up a picture. With 40 pictures in the pool, the 41st decoy would start again at the
        // first.
        decoys.push_back({pool[decoys.size() % pool.size()], x, y, side, degrees, covered});
    }
    // May hold fewer than kDecoysPerLevel, or none when the pool was empty, so callers should go
    // by its size.
    return decoys;
}

}  // namespace gen
