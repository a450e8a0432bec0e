// Objects that lie close: less than 64 design points apart in x and in y, where one tap can
// fall on both pictures. The touch test takes the earlier object in record order while its
// picture covers the point; the later one is found there once the earlier has flown to the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/levels/levels_fixture.h"
#include "tests/levels/tap_points.h"

namespace levelstest {
namespace {

struct Pair {
    int level;
    int earlier, later;  // record numbers, 1 to 10
    bool operator==(const Pair&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << "level " << p.level << " objects " << p.earlier << " and " << p.later;
}

// Every pair of objects of every level that lie less than 64 points apart in both x and y.
std::vector<Pair> closePairsOfTheRecords() {
    std::vector<Pair> pairs;
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        if (!record) continue;
        for (int i = 0; i < kHiddenObjectCount; ++i)
            for (int j = i + 1; j < kHiddenObjectCount; ++j) {
                const Vec2 a = record->hiddenObjects[i].objectPosition;
                const Vec2 b = record->hiddenObjects[j].objectPosition;
                if (std::fabs(a.x - b.x) < 64 && std::fabs(a.y - b.y) < 64)
                    pairs.push_back({n, i + 1, j + 1});
            }
    }
    return pairs;
}

// The pairs that the levels' own descriptions name, with how far apart they lie in x and y.
struct ListedPair {
    Pair pair;
    int dx, dy;
};
const ListedPair kListedPairs[] = {
    {{2, 5, 8}, 26, 8},    {{2, 6, 8}, 32, 18},   {{3, 2, 8}, 21, 22},   {{3, 4, 5}, 23, 22},
    {{3, 9, 10}, 31, 33},  {{3, 1, 10}, 7, 36},   {{3, 1, 9}, 38, 3},    {{4, 2, 3}, 23, 1},
    {{5, 1, 6}, 24, 39},   {{6, 5, 10}, 8, 9},    {{6, 3, 9}, 15, 12},   {{7, 7, 10}, 16, 22},
    {{8, 7, 10}, 16, 22},  {{9, 2, 8}, 27, 12},   {{9, 1, 5}, 39, 6},    {{10, 8, 9}, 22, 18},
    {{10, 4, 6}, 27, 28},  {{10, 3, 5}, 17, 42},  {{11, 8, 9}, 22, 18},  {{11, 4, 6}, 27, 28},
    {{11, 3, 5}, 17, 42},  {{11, 3, 10}, 56, 49}, {{14, 8, 9}, 22, 18},  {{14, 4, 6}, 27, 28},
    {{14, 3, 5}, 17, 42},  {{14, 3, 10}, 56, 49}, {{12, 5, 10}, 11, 43}, {{12, 1, 10}, 46, 22},
    {{12, 1, 5}, 57, 21},  {{13, 3, 9}, 19, 5},   {{13, 1, 10}, 61, 39}, {{15, 3, 9}, 19, 5},
    {{15, 1, 10}, 61, 39}, {{16, 4, 8}, 37, 54},  {{17, 4, 8}, 37, 54},  {{18, 4, 10}, 50, 15},
    {{19, 2, 4}, 63, 62},  {{19, 3, 5}, 18, 15},  {{19, 3, 8}, 56, 63},  {{19, 6, 8}, 48, 5},
    {{19, 7, 9}, 21, 25},  {{23, 2, 4}, 45, 11},  {{24, 3, 10}, 4, 1},   {{25, 8, 9}, 2, 36},
    {{25, 4, 7}, 37, 3},   {{25, 5, 6}, 44, 31},  {{25, 4, 10}, 16, 49}, {{25, 7, 10}, 21, 52},
    {{26, 1, 2}, 3, 61},   {{26, 3, 4}, 25, 26},  {{27, 2, 10}, 61, 18}, {{27, 3, 8}, 39, 15},
    {{27, 4, 7}, 33, 4},   {{27, 4, 9}, 58, 35},  {{27, 7, 9}, 25, 39},  {{28, 4, 5}, 8, 57},
    {{30, 2, 3}, 38, 56},
};

TEST(ClosePairs, EveryListedPairIsCloseInTheRecords) {
    const std::vector<Pair> derived = closePairsOfTheRecords();
    for (const ListedPair& listed : kListedPairs) {
        SCOPED_TRACE(::testing::PrintToString(listed.pair));
        EXPECT_NE(std::find(derived.begin(), derived.end(), listed.pair), derived.end());
        const LevelRecord* record = findLevelRecord(listed.pair.level);
        ASSERT_NE(record, nullptr);
        const Vec2 a = record->hiddenObjects[listed.pair.earlier - 1].objectPosition;
        const Vec2 b = record->hiddenObjects[listed.pair.later - 1].objectPosition;
        EXPECT_EQ(std::fabs(a.x - b.x), listed.dx);
        EXPECT_EQ(std::fabs(a.y - b.y), listed.dy);
    }
}

class ClosePair : public LevelsTest, public ::testing::WithParamInterface<Pair> {};

// From the finds' 1.5 × growth through the flight to the end of the shrink at the bar.
constexpr int kFramesUntilGoneFromPlace = 185;

TEST_P(ClosePair, TapInBothFindsTheEarlierThenTheLaterOnceItHasFlown) {
    const Pair pair = GetParam();
    LevelScene* level = open(pair.level);
    ASSERT_NE(level, nullptr);
    const int i = pair.earlier - 1, j = pair.later - 1;

    const std::optional<Rect> both = intersection(level->object(i)->getBoundingBox(),
                                                  level->object(j)->getBoundingBox());
    ASSERT_TRUE(both) << "the pictures do not overlap";
    // The tap must reach one of the two: no control, no other object before the later one.
    std::vector<Rect> others = controlBoxes(level);
    std::vector<int> inTheWay;
    for (int k = 0; k < j; ++k) {
        if (k == i) continue;
        others.push_back(level->object(k)->getBoundingBox());
        if (intersection(level->object(k)->getBoundingBox(), *both)) inTheWay.push_back(k);
    }
    std::optional<Vec2> at = freePoint(*both, others);
    if (!at) {
        // Objects around cover all of the overlap: find them first and let them fly off.
        for (int k : inTheWay) {
            const std::optional<Vec2> own = pointFor(level, k);
            ASSERT_TRUE(own) << "object " << k + 1 << " cannot be reached";
            tap(*own);
            ASSERT_EQ(level->objectState(k), LevelScene::kFound) << "object " << k + 1;
        }
        runUndrawnFrames(kFramesUntilGoneFromPlace);
        at = freePoint(*both, controlBoxes(level));
    }
    ASSERT_TRUE(at) << "no point of the overlap is free";
    SCOPED_TRACE("tap at " + ::testing::PrintToString(*at));
    const int score = level->score();
    clearSounds();

    tap(*at);
    EXPECT_EQ(level->objectState(i), LevelScene::kFound);
    EXPECT_EQ(level->objectState(j), LevelScene::kHidden);
    EXPECT_EQ(level->score(), score + 5);
    EXPECT_EQ(effects(), std::vector<std::string>{"Right.mp3"});

    // While the earlier one grows in place it still takes the tap, and does nothing.
    for (int frames : {0, 15}) {
        runUndrawnFrames(frames);
        clearSounds();
        tap(*at);
        EXPECT_EQ(level->objectState(j), LevelScene::kHidden) << frames << " frames after";
        EXPECT_EQ(level->score(), score + 5) << frames << " frames after";
        EXPECT_TRUE(effects().empty()) << frames << " frames after";
    }

    runUndrawnFrames(kFramesUntilGoneFromPlace);
    ASSERT_EQ(level->object(i)->getPosition(), level->barPicture(i)->getPosition());
    clearSounds();
    tap(*at);
    EXPECT_EQ(level->objectState(j), LevelScene::kFound);
    EXPECT_EQ(level->score(), score + 10);
    EXPECT_EQ(effects(), std::vector<std::string>{"Right.mp3"});
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ClosePair, ::testing::ValuesIn(closePairsOfTheRecords()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.earlier) + "and" +
                                    std::to_string(info.param.later);
                         });

}  // namespace
}  // namespace levelstest
