// Every level of the three stages played on the real engine: its build from the record, its ten
// finds in record order, its completion panel, and where its next button leads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/texture.h"
#include "tests/levels/levels_fixture.h"
#include "tests/levels/tap_points.h"

namespace levelstest {
namespace {

using leveltest::kNextButton;

// The last level of each stage leads nowhere.
int expectedNextLevel(int n) { return n % kLevelsPerStage == 0 ? kNoNextLevel : n + 1; }

// Debug lines that report a file the engine could not load or a node it could not make.
std::vector<std::string> missingFiles(const testsupport::CapturingLogSink& logs) {
    std::vector<std::string> lines;
    for (const std::string& line : logs.debugLines)
        if (line.find("cannot load") != std::string::npos ||
            line.find("could not make") != std::string::npos)
            lines.push_back(line);
    return lines;
}

class EveryLevel : public LevelsTest, public ::testing::WithParamInterface<int> {
protected:
    // Finds the ten in record order, each through a point that no control and no earlier object
    // covers at that moment, so a grown neighbour can never take the tap. Where no such point
    // exists yet, frames run until the earlier objects have flown out of the way. Returns the
    // frames run.
    int findInRecordOrder(LevelScene* level) {
        int frames = 0;
        for (int i = 0; i < kHiddenObjectCount; ++i) {
            std::optional<Vec2> at = pointFor(level, i);
            for (; !at && frames < 600; ++frames) {
                runUndrawnFrames(1);
                at = pointFor(level, i);
            }
            if (!at) {
                ADD_FAILURE() << "object " << i + 1 << " stays covered";
                return frames;
            }
            tap(*at);
            EXPECT_EQ(level->objectState(i), LevelScene::kFound)
                << "object " << i + 1 << " at " << ::testing::PrintToString(*at);
            for (int later = i + 1; later < kHiddenObjectCount; ++later)
                EXPECT_EQ(level->objectState(later), LevelScene::kHidden)
                    << "object " << later + 1 << " taken by the tap on object " << i + 1;
        }
        return frames;
    }
};

TEST_P(EveryLevel, BuildsFromItsRecordCompletesInRecordOrderAndLeadsOn) {
    const int n = GetParam();
    coin = 1234;  // whatever an earlier level left
    LevelScene* level = open(n);
    ASSERT_NE(level, nullptr);
    runUndrawnFrames(1);  // the bar's turns start with the scene, and take one frame
    const LevelRecord& record = level->record();
    ASSERT_EQ(record.levelNumber, n);
    EXPECT_EQ(record.nextLevel, expectedNextLevel(n));

    EXPECT_EQ(missingFiles(logs), std::vector<std::string>{});
    // The screen view: the analytics bridge's Android log line (the name itself reaches only a
    // Java side; levels_jvm_tests reads it there).
    ASSERT_FALSE(logs.androidLines.empty());
    EXPECT_EQ(logs.androidLines.front().tag, "GoogleAnalyticsJni");
    EXPECT_EQ(logs.androidLines.front().message, "called");
    EXPECT_EQ(coin, 99999);
    EXPECT_EQ(level->coinsLabel()->getString(), "99999");
    EXPECT_EQ(level->hintsLabel()->getString(), "9999");
    EXPECT_EQ(level->scoreLabel()->getString(), "0");

    ASSERT_NE(level->background()->getTexture(), nullptr);
    EXPECT_EQ(level->background()->getTexture()->getName(), record.backgroundImage);
    EXPECT_EQ(level->background()->getPosition(), Vec2(512, 384));
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const HiddenObjectRecord& o = record.hiddenObjects[i];
        SCOPED_TRACE(o.objectImage);
        engine::Sprite* object = level->object(i);
        engine::Sprite* bar = level->barPicture(i);
        ASSERT_NE(object->getTexture(), nullptr);
        ASSERT_NE(bar->getTexture(), nullptr);
        EXPECT_EQ(object->getTexture()->getName(), o.objectImage);
        EXPECT_EQ(bar->getTexture()->getName(), o.objectImage);

        EXPECT_EQ(object->getPosition(), o.objectPosition);
        EXPECT_EQ(level->startPosition(i), o.objectPosition);
        EXPECT_EQ(object->getScaleX(), 1.f);
        EXPECT_EQ(object->getScaleY(), 1.f);
        EXPECT_EQ(object->getRotation(), 0.f);
        // The touch box is the picture as generated.
        const engine::Texture* picture = object->getTexture();
        EXPECT_EQ(object->getBoundingBox().size,
                  engine::Size(float(picture->getPixelsWide()), float(picture->getPixelsHigh())));

        EXPECT_EQ(bar->getPosition(), Vec2(o.barX, o.barY));
        EXPECT_EQ(bar->getScaleX(), o.barScaleX);
        EXPECT_EQ(bar->getScaleY(), o.barScaleY);
        EXPECT_EQ(bar->getRotation(), o.barRotation);
        EXPECT_EQ(bar->getOpacity(), 255);
    }

    const int waited = findInRecordOrder(level);
    EXPECT_EQ(level->score(), 50);
    for (int i = 0; i < kHiddenObjectCount; ++i)
        EXPECT_EQ(level->barPicture(i)->getOpacity(), 100) << "bar picture " << i + 1;
    // 2.5 s of flight after the last find, then 0.5 s; drawn from shortly before, since the
    // panel brings new pictures.
    constexpr int kUndrawn = 170;
    runUndrawnFrames(kUndrawn);
    ASSERT_EQ(level->nextMenu(), nullptr) << "the panel opened early";
    const int frames = kUndrawn + framesUntilPanel(level, 30);
    EXPECT_GE(frames, 178) << "after " << waited << " frames of waiting";
    EXPECT_LE(frames, 183) << "after " << waited << " frames of waiting";
    ASSERT_NE(level->nextMenu(), nullptr);
    for (int i = 0; i < kHiddenObjectCount; ++i)
        EXPECT_EQ(level->object(i)->getPosition(), level->barPicture(i)->getPosition())
            << "object " << i + 1 << " has not reached its bar picture";
    EXPECT_EQ(level->reward(), 15);
    EXPECT_EQ(coin, 99999 + 15);
    runFrames(20);  // the count-up: a new text each frame
    EXPECT_EQ(level->rewardLabel()->getString(), "15");
    const int nextOpacity = expectedNextLevel(n) == kNoNextLevel ? 50 : 255;
    EXPECT_EQ(level->nextMenu()->getOpacity(), nextOpacity);

    logs.clear();
    tap(kNextButton);
    EXPECT_EQ(logs.consoleText, "nextLevel");
    // The next level is built at the tap; the fade of 1.0 s makes nothing new.
    runUndrawnFrames(65);
    if (expectedNextLevel(n) == kNoNextLevel) {
        EXPECT_FALSE(fading());
        EXPECT_EQ(running<LevelScene>(), level) << "the panel stays";
        EXPECT_EQ(level->playState(), LevelScene::kStopped);
    } else {
        // `level` went with its scene.
        LevelScene* next = running<LevelScene>();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->record().levelNumber, n + 1);
        EXPECT_EQ(next->playState(), LevelScene::kPlaying);
    }
    EXPECT_EQ(missingFiles(logs), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels1To30, EveryLevel, ::testing::Range(1, kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// Level 9's bar picture 8 alone lies lower, at half size and turned; its object lands there.
TEST_F(LevelsTest, LevelNineTurnsAndHalvesBarPictureEight) {
    LevelScene* level = open(9);
    ASSERT_NE(level, nullptr);
    runUndrawnFrames(1);
    engine::Sprite* bar = level->barPicture(7);
    EXPECT_EQ(bar->getPosition(), Vec2(796, 76));
    EXPECT_EQ(bar->getScaleX(), 0.5f);
    EXPECT_EQ(bar->getScaleY(), 0.5f);
    EXPECT_EQ(bar->getRotation(), 90.f);
    // Turned by a quarter: the half-size box is as wide as the picture is high.
    const engine::Texture* picture = bar->getTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(bar->getBoundingBox().size.width, picture->getPixelsHigh() * 0.5f);
    EXPECT_FLOAT_EQ(bar->getBoundingBox().size.height, picture->getPixelsWide() * 0.5f);

    const std::optional<Vec2> at = pointFor(level, 7);
    ASSERT_TRUE(at);
    tap(*at);
    ASSERT_EQ(level->objectState(7), LevelScene::kFound);
    runUndrawnFrames(leveltest::kFlightFrames + 2);
    EXPECT_EQ(level->object(7)->getPosition(), Vec2(796, 76));
}

}  // namespace
}  // namespace levelstest
