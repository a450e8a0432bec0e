// The thirty level records: their own invariants, and the cross-checks that catch a row copied
// wrongly from the tables.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "level/level_record.h"
#include "levels/stages.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Vec2.
// With it a failed comparison of two points prints as "(195, 445)" and not as raw bytes.
void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace {

// Walks the levels by number and checks what the lookup returns against the stage arrays, the
// level's own number and the file naming scheme.
TEST(LevelRecords, EachRecordIsItsOwnLevel) {
    // Stage and level-in-stage both count from 1, hence the two subtractions where this array is
    // indexed below.
    const LevelRecord* const stages[] = {kStage1Levels, kStage2Levels, kStage3Levels};
    // Declared outside the level loop, so a file name must be unique over all levels and not just
    // within its own.
    std::set<std::string> objectFiles;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelRecord* record = findLevelRecord(n);
        // A fatal check, because the lines after it read through the pointer.
        ASSERT_NE(record, nullptr);
        // Compares addresses, not contents: the lookup must hand out the element of the stage
        // array itself.
        EXPECT_EQ(record, &stages[stageOfLevel(n) - 1][levelInStage(n) - 1]);
        EXPECT_EQ(record->levelNumber, n);
        EXPECT_EQ(std::string(record->backgroundImage), "Level_" + std::to_string(n) + "_BG_Ipad.jpg");
        // Each stage is a closed chain of ten. Level 9 leads to 10, while 10, 20 and 30 lead
        // nowhere, so finishing level 10 must not point to 11.
        EXPECT_EQ(record->nextLevel, n % 10 == 0 ? kNoNextLevel : n + 1);

        // The leading underscore and the full number keep levels apart: "Glove_Level_11_Ipad.png"
        // does not end in "_Level_1_Ipad.png", although both end in "1_Ipad.png".
        const std::string suffix = "_Level_" + std::to_string(n) + "_Ipad.png";
        for (int i = 0; i < kHiddenObjectCount; ++i) {
            const HiddenObjectRecord& object = record->hiddenObjects[i];
            SCOPED_TRACE("object " + std::to_string(i + 1));
            // Must come before the string is built, since constructing a std::string from null is
            // undefined.
            ASSERT_NE(object.objectImage, nullptr);
            const std::string file = object.objectImage;
            // Strictly greater, so that some name stands before the suffix. It also keeps the
            // unsigned subtraction in the next check from wrapping round.
            ASSERT_GT(file.size(), suffix.size());
            EXPECT_EQ(file.substr(file.size() - suffix.size()), suffix);
            // Objects of the same name in two levels are still two files.
            EXPECT_TRUE(objectFiles.insert(file).second) << file << " is named twice";
            // The bounds are strict on all four sides: a centre lying exactly on the edge of the
            // 1024 by 768 design area fails.
            EXPECT_GT(object.objectPosition.x, 0);
            EXPECT_LT(object.objectPosition.x, 1024);
            EXPECT_GT(object.objectPosition.y, 87);  // none starts on the bar's height
            EXPECT_LT(object.objectPosition.y, 768);
            // A scale of zero would make the bar picture vanish and a negative one would mirror
            // it.
            EXPECT_GT(object.barScaleX, 0);
            EXPECT_GT(object.barScaleY, 0);
        }
        // The bar runs left to right in record order.
        for (int i = 1; i < kHiddenObjectCount; ++i)
            EXPECT_LT(record->hiddenObjects[i - 1].barX, record->hiddenObjects[i].barX) << "bar picture " << i + 1;
    }
}

TEST(LevelRecords, NumbersOutsideOneToThirtyFindNothing) {
    // 0 and 31 are the nearest numbers outside the range. The two extremes would expose index
    // arithmetic done before the range check, as INT_MIN - 1 overflows.
    for (int n : {0, -1, 31, 100, INT_MIN, INT_MAX}) EXPECT_EQ(findLevelRecord(n), nullptr) << n;
}

TEST(LevelRecords, RowsMatchTheTables) {
    // Level and object count from 1, as in the tables; the object number is turned into an index
    // only at the lookup.
    struct Row {
        int level, object;
        const char* file;
        float x, y, barX, barY, scaleX, scaleY, rotation;
    };
    const Row rows[] = {
        {1, 1, "Glove_Level_1_Ipad.png", 195, 445, 245, 87, 1, 1, 0},
        {1, 3, "Broken_Glasses_Level_1_Ipad.png", 790, 577, 412, 87, 0.66f, 0.77f, 0},
        {1, 10, "Monkey_Level_1_Ipad.png", 623, 583, 960, 87, 1, 1, 0},
        {2, 5, "Clock_Level_2_Ipad.png", 887, 553, 571, 87, 1, 1, 0},
        {5, 10, "Showel_Level_5_Ipad.png", 401, 322, 960, 87, 0.6f, 0.6f, 0},
        {9, 8, "Sword_Level_9_Ipad.png", 792, 429, 796, 76, 0.5f, 0.5f, 90},
        {10, 9, "Trophy_Level_10_Ipad.png", 414, 519, 895, 87, 1, 1, 0},
        {12, 6, "Saw_copy_Level_12_Ipad.png", 159, 296, 652, 87, 0.5f, 0.5f, 0},
        {15, 2, "Broom_Level_15_Ipad.png", 90, 658, 330, 87, 0.4f, 0.4f, 0},
        {24, 3, "Compass_Level_24_Ipad.png", 967, 298, 412, 87, 1, 1, 0},
        {24, 10, "Water_Glass_Level_24_Ipad.png", 971, 297, 960, 87, 1, 1, 0},
        {25, 1, "Basebal_Copyl_Level_25_Ipad.png", 323, 629, 245, 87, 1, 1, 0},
        {30, 10, "Skate_Board_Level_30_Ipad.png", 923, 397, 960, 87, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " object " + std::to_string(row.object));
        // The result is dereferenced unchecked, so a row added here needs a level from 1 to 30 and
        // an object from 1 to 10.
        const HiddenObjectRecord& o = findLevelRecord(row.level)->hiddenObjects[row.object - 1];
        // Compares the characters; comparing the two pointers would say nothing about the text.
        EXPECT_STREQ(o.objectImage, row.file);
        EXPECT_EQ(o.objectPosition, engine::Vec2(row.x, row.y));
        // Exact float comparison works here because nothing is computed: 0.66f in the table and
        // 0.66f in the row round to the same value.
        EXPECT_EQ(o.barX, row.barX);
        EXPECT_EQ(o.barY, row.barY);
        EXPECT_EQ(o.barScaleX, row.scaleX);
        EXPECT_EQ(o.barScaleY, row.scaleY);
        EXPECT_EQ(o.barRotation, row.rotation);
    }
}

// Every bar picture that is not at (scale 1, 1, no turn, y 87), as the levels' prose lists them;
// all the others must be plain.
TEST(LevelRecords, OnlyTheListedBarPicturesAreScaledOrTurned) {
    // The order of the fields differs from Row above: barY comes last, after the rotation, so
    // entries cannot be pasted from one list to the other.
    struct Special {
        int level, object;
        float scaleX, scaleY, rotation, barY;
    };
    const Special specials[] = {
        {1, 3, 0.66f, 0.77f, 0, 87},
        {4, 9, 0.6f, 0.6f, 0, 87},
        {5, 2, 0.6f, 0.6f, 0, 87}, {5, 10, 0.6f, 0.6f, 0, 87},
        {7, 7, 0.6f, 0.6f, 0, 87}, {7, 10, 0.6f, 0.6f, 0, 87},
        {9, 8, 0.5f, 0.5f, 90, 76},
        {12, 4, 0.5f, 0.5f, 0, 87}, {12, 6, 0.5f, 0.5f, 0, 87},
        {14, 10, 0.6f, 0.6f, 0, 87},
        {15, 2, 0.4f, 0.4f, 0, 87}, {15, 9, 0.6f, 0.6f, 0, 87}, {15, 10, 0.6f, 0.6f, 0, 87},
        {16, 4, 0.6f, 0.6f, 0, 87}, {16, 8, 0.4f, 0.4f, 0, 87}, {16, 9, 0.6f, 0.6f, 0, 87},
        {17, 10, 0.5f, 0.5f, 0, 87},
        {22, 3, 0.5f, 0.5f, 0, 87}, {22, 5, 0.7f, 0.7f, 0, 87}, {22, 7, 0.6f, 0.6f, 0, 87},
        {25, 3, 0.5f, 0.5f, 0, 87}, {25, 4, 0.5f, 0.5f, 0, 87}, {25, 6, 0.5f, 0.5f, 0, 87},
    };
    for (int n = 1; n <= kLevelCount; ++n) {
        for (int i = 1; i <= kHiddenObjectCount; ++i) {
            // Starts as the plain picture and is replaced whole by a matching entry. Level 9,
            // picture 8 expects 0.5, 0.5, 90 and 76, while picture 7 of that level keeps 1, 1, 0
            // and 87. A scaled picture missing from the list therefore fails just as a wrong entry
            // does.
            Special expected{n, i, 1, 1, 0, 87};
            for (const Special& s : specials)
                if (s.level == n && s.object == i) expected = s;
            const HiddenObjectRecord& o = findLevelRecord(n)->hiddenObjects[i - 1];
            SCOPED_TRACE("level " + std::to_string(n) + " bar picture " + std::to_string(i));
            EXPECT_EQ(o.barScaleX, expected.scaleX);
            EXPECT_EQ(o.barScaleY, expected.scaleY);
            EXPECT_EQ(o.barRotation, expected.rotation);
            EXPECT_EQ(o.barY, expected.barY);
        }
    }
}

// From level 11 on the bar row is the same everywhere.
TEST(LevelRecords, StagesTwoAndThreeShareOneBarRow) {
    const float row[kHiddenObjectCount] = {245, 330, 412, 485, 570, 652, 715, 805, 895, 960};
    // The first stage is left out because its rows vary: level 9 has picture 8 at 796, where this
    // row says 805.
    for (int n = 11; n <= kLevelCount; ++n)
        for (int i = 0; i < kHiddenObjectCount; ++i)
            EXPECT_EQ(findLevelRecord(n)->hiddenObjects[i].barX, row[i]) << "level " << n << " bar picture " << i + 1;
}

// Levels that the tables say put their objects on the same points; a slip in one copy shows.
TEST(LevelRecords, LevelsThatShareTheirPointsShareThemExactly) {
    // Level 10 is paired with both 11 and 14, which makes those two equal to each other as well;
    // 20 does the same for 21 and 29. Only the positions are compared, not the pictures or the bar
    // values.
    const std::pair<int, int> same[] = {{7, 8}, {10, 11}, {10, 14}, {16, 17}, {20, 21}, {20, 29}};
    for (const auto& [a, b] : same)
        for (int i = 0; i < kHiddenObjectCount; ++i)
            EXPECT_EQ(findLevelRecord(a)->hiddenObjects[i].objectPosition,
                      findLevelRecord(b)->hiddenObjects[i].objectPosition)
                << "levels " << a << " and " << b << ", object " << i + 1;
    // Levels 13 and 15 differ only in object 6.
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const engine::Vec2 p13 = findLevelRecord(13)->hiddenObjects[i].objectPosition;
        const engine::Vec2 p15 = findLevelRecord(15)->hiddenObjects[i].objectPosition;
        // Index 5 is object 6. Both points are pinned, so copying 919 over 191, or the reverse,
        // fails here instead of passing as one more match.
        if (i == 5) {
            EXPECT_EQ(p13, engine::Vec2(919, 580));
            EXPECT_EQ(p15, engine::Vec2(191, 580));
        } else {
            EXPECT_EQ(p13, p15) << "object " << i + 1;
        }
    }
}

}  // namespace
