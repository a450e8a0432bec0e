// Play: finds, wrong taps, the hint and the completion check, on level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "tests/level/level_fixture.h"

namespace leveltest {
namespace {

using engine::Label;
using engine::ParticleMeteor;
using engine::Sprite;

// The floating labels: every label made after the build.
std::vector<Label*> floatingLabels(const LevelScene* level) {
    std::vector<Label*> labels;
    for (engine::Node* child : level->getChildren()) {
        auto* label = dynamic_cast<Label*>(child);
        // Any further label that a level keeps permanently has to be excluded here too, or the
        // counts in the tests go wrong. The result keeps the order of the children, so it lists
        // the labels in the order of the taps that made them.
        if (label && label != level->coinsLabel() && label != level->hintsLabel() &&
            label != level->scoreLabel() && label != level->rewardLabel())
            labels.push_back(label);
    }
    return labels;
}

// Gives each test a newly opened level 1 with empty sound and log records. Time passes only
// through runFrames, at 60 frames a second. A found object grows for 0.5 s, flies to its bar
// picture by 2.5 s and then shrinks; the panel opens 0.5 s after the last arrival. Most frame
// counts below are chosen to fall between these moments.
class PlayTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        level = open(1);
        ASSERT_NE(level, nullptr);
        clearSounds();
        logs.clear();
    }
    LevelScene* level = nullptr;
};

TEST_F(PlayTest, FindScoresAndSendsTheObjectToItsBarPicture) {
    Sprite* glove = level->object(0);
    const Vec2 bar = level->barPicture(0)->getPosition();
    tap({195, 445});

    EXPECT_TRUE(logs.hasDebug("195.000000x"));
    EXPECT_TRUE(logs.hasDebug("445.000000y"));
    EXPECT_EQ(level->objectState(0), LevelScene::kFound);
    EXPECT_EQ(level->score(), 5);
    EXPECT_EQ(level->scoreLabel()->getString(), "5");
    EXPECT_EQ(effects(), std::vector<std::string>{"Right.mp3"});
    // The bar picture dims at the tap itself, not when the object arrives.
    EXPECT_EQ(level->barPicture(0)->getOpacity(), 100);
    for (int i = 1; i < kHiddenObjectCount; ++i) EXPECT_EQ(level->barPicture(i)->getOpacity(), 255);

    std::vector<Label*> labels = floatingLabels(level);
    ASSERT_EQ(labels.size(), 1u);
    Label* plus = labels[0];
    EXPECT_EQ(plus->getString(), "+5");
    EXPECT_EQ(plus->getColor(), engine::Color3B::YELLOW);
    EXPECT_EQ(plus->getFontSize(), 34.f);
    EXPECT_EQ(plus->getPosition(), Vec2(195, 445));

    runFrames(31);  // 0.5 s: grown, not yet moving; the label has risen
    EXPECT_EQ(glove->getScaleX(), 1.5f);
    EXPECT_EQ(glove->getPosition(), Vec2(195, 445));
    EXPECT_EQ(plus->getPosition(), Vec2(195, 545));
    // At 61 frames, one second, the label has faded out. It stays a child of the level with
    // opacity 0.
    runFrames(30);
    EXPECT_EQ(plus->getOpacity(), 0);
    // 61 frames have already run, so this makes kFlightFrames + 1 in all, the extra one being the
    // frame in which the actions start.
    runFrames(kFlightFrames + 1 - 61);  // 2.5 s: on the bar picture
    EXPECT_EQ(glove->getPosition(), bar);
    runFrames(30);
    // The shrinking ends within rounding of zero, so the scale is compared with a small limit
    // instead of 0.
    EXPECT_LT(glove->getScaleX(), 1e-6f);
    EXPECT_EQ(glove->getPosition(), bar);
    // Nothing is ever removed.
    EXPECT_EQ(floatingLabels(level).size(), 1u);
    EXPECT_EQ(glove->getParent(), level);
}

TEST_F(PlayTest, FoundObjectIgnoresTouchesInPlaceInFlightAndOnTheBar) {
    ASSERT_TRUE(tapObject(level, 0));
    clearSounds();
    const std::size_t labelsBefore = floatingLabels(level).size();
    // A touch on a found object must count neither as a find nor as a miss, so score, sounds and
    // labels all have to stay as they were.
    auto expectUnchanged = [&](const char* when) {
        EXPECT_EQ(level->score(), 5) << when;
        EXPECT_TRUE(effects().empty()) << when;
        EXPECT_EQ(floatingLabels(level).size(), labelsBefore) << when;
    };
    tap({195, 445});
    expectUnchanged("in place");
    runFrames(60);
    // Uses the object's position at this moment, since the touch box moves with it.
    tap(level->object(0)->getPosition());
    expectUnchanged("in flight");
    runFrames(kFlightFrames);
    // The object has landed and shrunk to almost nothing, yet it still takes this tap. On a bar
    // picture where no object has landed, the same tap is a miss and costs 5 points.
    tap(level->barPicture(0)->getPosition());
    expectUnchanged("on its bar picture");
}

TEST_F(PlayTest, WhereTwoObjectsOverlapTheEarlierIsFoundFirst) {
    // Fish and Broken Glasses overlap in level 1's picture.
    const engine::Rect fish = level->object(1)->getBoundingBox();
    const engine::Rect glasses = level->object(2)->getBoundingBox();
    // The shared area runs from the larger of the lower edges to the smaller of the upper edges,
    // on each axis.
    const float left = std::max(fish.getMinX(), glasses.getMinX());
    const float right = std::min(fish.getMaxX(), glasses.getMaxX());
    const float bottom = std::max(fish.getMinY(), glasses.getMinY());
    const float top = std::min(fish.getMaxY(), glasses.getMaxY());
    // Without a real overlap the midpoint would not lie in both boxes, and the rest of the test
    // would mean nothing.
    ASSERT_LT(left, right);
    ASSERT_LT(bottom, top);
    const Vec2 both{(left + right) / 2, (bottom + top) / 2};

    // Objects are tried in record order, so the fish at index 1 takes the tap before the glasses
    // at index 2.
    tap(both);
    EXPECT_EQ(level->objectState(1), LevelScene::kFound);
    EXPECT_EQ(level->objectState(2), LevelScene::kHidden);
    tap(both);  // still the fish's box: nothing
    EXPECT_EQ(level->objectState(2), LevelScene::kHidden);
    EXPECT_EQ(level->score(), 5);

    // Once the fish has flown to the bar its box no longer covers the point, and the same tap
    // reaches the glasses.
    runFrames(kFlightFrames + 1);
    tap(both);
    EXPECT_EQ(level->objectState(2), LevelScene::kFound);
    EXPECT_EQ(level->score(), 10);
}

TEST_F(PlayTest, HintAndPauseButtonsWinOverObjectsBeneathThem) {
    // A copy, so that moving two objects under the buttons leaves the level's own record as it is.
    LevelRecord record = *findLevelRecord(1);
    record.hiddenObjects[0].objectPosition = kHintButton;
    record.hiddenObjects[1].objectPosition = kPauseButton;
    LevelScene* covered = open(&record);
    ASSERT_NE(covered, nullptr);

    // The hint is tried first because a paused level no longer answers its hint button.
    tap(kHintButton);
    EXPECT_EQ(coin, 99989);
    EXPECT_EQ(covered->objectState(0), LevelScene::kHidden);
    tap(kPauseButton);
    EXPECT_EQ(covered->playState(), LevelScene::kStopped);
    EXPECT_EQ(covered->objectState(1), LevelScene::kHidden);
    EXPECT_EQ(covered->score(), 0);
}

TEST_F(PlayTest, MissesCostFivePointsEachAndTheScoreGoesNegative) {
    // A bar picture, the score plate, the score label and a bare part of the picture.
    const Vec2 misses[] = {kFirstBarPicture, {60, 50}, {150, 50}, kEmptySpot};
    // Whatever is neither a button nor an object counts as a miss, even parts of the HUD. Four
    // taps take the score from 0 to -20, so it does not stop at zero.
    for (Vec2 at : misses) tap(at);

    EXPECT_EQ(level->score(), -20);
    EXPECT_EQ(level->scoreLabel()->getString(), "-20");
    EXPECT_EQ(effects(), std::vector<std::string>(4, "WRONG.mp3"));
    std::vector<Label*> labels = floatingLabels(level);
    ASSERT_EQ(labels.size(), 4u);
    // Relies on the labels coming back in the order of the taps.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->getString(), "-5");
        EXPECT_EQ(labels[i]->getColor(), engine::Color3B::RED);
        EXPECT_EQ(labels[i]->getPosition(), misses[i]);
    }
    runFrames(61);
    // A floating label rises 100 units from the tapped point, here from the bar picture.
    EXPECT_EQ(labels[0]->getPosition(), kFirstBarPicture + Vec2(0, 100));
    EXPECT_EQ(labels[0]->getOpacity(), 0);
    for (int i = 0; i < kHiddenObjectCount; ++i)
        EXPECT_EQ(level->objectState(i), LevelScene::kHidden);
}

TEST_F(PlayTest, HintSpendsTenCoinsAndPulsesTheFirstObjectInPlace) {
    tap(kHintButton);

    EXPECT_EQ(coin, 99989);
    EXPECT_EQ(level->coinsLabel()->getString(), "99989");
    // The hints shown are the coins divided by ten and rounded down: 99989 gives 9998.
    EXPECT_EQ(level->hintsLabel()->getString(), "9998");
    EXPECT_EQ(effects(), std::vector<std::string>{"Hints.mp3"});
    EXPECT_EQ(level->score(), 0);
    // A hint only points at the object; the player still has to tap it to score.
    EXPECT_EQ(level->objectState(0), LevelScene::kHidden);

    std::vector<ParticleMeteor*> meteors = childrenOf<ParticleMeteor>(level);
    ASSERT_EQ(meteors.size(), 1u);
    EXPECT_EQ(meteors[0]->getPosition(), Vec2(195, 445));
    EXPECT_EQ(meteors[0]->getDuration(), 1.0f);
    EXPECT_EQ(meteors[0]->getLocalZOrder(), 0);
    ASSERT_NE(meteors[0]->getTexture(), nullptr);
    EXPECT_EQ(meteors[0]->getTexture()->getName(), "particle.png");

    // The pulse lasts one second, growing to 2.5 in the first half and returning to 1 in the
    // second. The extra frame is the one in which it starts.
    runFrames(31);
    EXPECT_EQ(level->object(0)->getScaleX(), 2.5f);
    runFrames(30);
    EXPECT_EQ(level->object(0)->getScaleX(), 1.0f);
    // Again the same object while it stays hidden.
    tap(kHintButton);
    EXPECT_EQ(childrenOf<ParticleMeteor>(level).back()->getPosition(), Vec2(195, 445));
}

TEST_F(PlayTest, HintFollowsObjectsUntilTheyLeaveTheirStartPositions) {
    // The hint picks the first object that still stands at its start position, whether or not it
    // has been found.
    ASSERT_TRUE(tapObject(level, 0));
    // Within its first half second a found object has not moved yet.
    tap(kHintButton);
    EXPECT_EQ(childrenOf<ParticleMeteor>(level).back()->getPosition(), Vec2(195, 445));

    // After 40 frames the growth is over and object 0 has moved off, so the next hint goes to
    // object 1.
    runFrames(40);
    tap(kHintButton);
    EXPECT_EQ(childrenOf<ParticleMeteor>(level).back()->getPosition(),
              level->startPosition(1));
    EXPECT_EQ(level->objectState(1), LevelScene::kHidden);
}

TEST_F(PlayTest, HintNeedsTenCoins) {
    // Exactly the price of one hint, which is enough and leaves 0.
    coin = 10;
    tap(kHintButton);
    EXPECT_EQ(coin, 0);
    EXPECT_EQ(level->coinsLabel()->getString(), "0");
    EXPECT_EQ(level->hintsLabel()->getString(), "0");
    EXPECT_EQ(childrenOf<ParticleMeteor>(level).size(), 1u);

    clearSounds();
    // One coin short. The tap is refused without a sound, a new meteor or a loss of points.
    coin = 9;
    tap(kHintButton);
    EXPECT_EQ(coin, 9);
    // The test set coin directly, and a refused hint does not refresh the label, so it still shows
    // the 0 left by the first hint.
    EXPECT_EQ(level->coinsLabel()->getString(), "0");
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(childrenOf<ParticleMeteor>(level).size(), 1u);
    EXPECT_EQ(level->score(), 0);  // not a miss either
}

TEST_F(PlayTest, HintWithNoObjectInPlaceStillSpendsItsCoins) {
    for (int i = 0; i < kHiddenObjectCount; ++i) ASSERT_TRUE(tapObject(level, i)) << i;
    runFrames(40);  // every object on its way
    clearSounds();
    // The number of running actions is noted for each object, so that a pulse wrongly started on
    // one in flight would show as an extra action.
    std::size_t actions[kHiddenObjectCount];
    for (int i = 0; i < kHiddenObjectCount; ++i)
        actions[i] = level->object(i)->getNumberOfRunningActions();

    tap(kHintButton);
    // The ten coins go even though there is no object to point at.
    EXPECT_EQ(coin, 99989);
    EXPECT_EQ(level->coinsLabel()->getString(), "99989");
    EXPECT_EQ(level->hintsLabel()->getString(), "9998");
    EXPECT_EQ(effects(), std::vector<std::string>{"Hints.mp3"});
    EXPECT_TRUE(childrenOf<ParticleMeteor>(level).empty());
    for (int i = 0; i < kHiddenObjectCount; ++i)
        EXPECT_EQ(level->object(i)->getNumberOfRunningActions(), actions[i]) << i;
}

TEST_F(PlayTest, MutedPlayChangesTheNumbersSilently) {
    // The value 1 mutes the effects. Play itself must not change: the find gives 5, the miss takes
    // it back, and the hint still costs 10 coins.
    soundflag = 1;
    ASSERT_TRUE(tapObject(level, 0));
    tap(kEmptySpot);
    tap(kHintButton);
    EXPECT_EQ(level->score(), 0);
    EXPECT_EQ(coin, 99989);
    EXPECT_EQ(level->coinsLabel()->getString(), "99989");
    EXPECT_TRUE(effects().empty());
}

TEST_F(PlayTest, CompletionPanelOpensThreeSecondsAfterTheLastFind) {
    for (int i = 0; i < kHiddenObjectCount; ++i) ASSERT_TRUE(tapObject(level, i)) << i;
    const int frames = framesUntilPanel(level);
    // 2.5 s of flight, then the 0.5 s delay: 180 frames, and the frames in which each starts.
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 183);
    // The check is unscheduled once it has succeeded, so it does not open the panel again.
    EXPECT_FALSE(level->isScheduled("checknextlevel"));
    EXPECT_EQ(level->playState(), LevelScene::kStopped);
}

TEST_F(PlayTest, TheLastFindCountsNotTheFirst) {
    for (int i = 0; i < kHiddenObjectCount - 1; ++i) ASSERT_TRUE(tapObject(level, i)) << i;
    // This gap tells the two readings apart: a wait measured from the first finds would end only
    // about 80 frames after the last one.
    runFrames(100);
    ASSERT_TRUE(tapObject(level, kHiddenObjectCount - 1));
    const int frames = framesUntilPanel(level);
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 183);
}

TEST_F(PlayTest, TimeSpentPausedDelaysTheCompletionPanel) {
    struct Case {
        const char* when;
        int pauseAfter;  // frames after the last find
    };
    // During the flights, and during the half second after the check has succeeded.
    for (const Case c : {Case{"in flight", 60}, Case{"during the delay", 160}}) {
        SCOPED_TRACE(c.when);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        for (int i = 0; i < kHiddenObjectCount; ++i) ASSERT_TRUE(tapObject(played, i)) << i;
        // After 60 frames the objects are still flying. After 160 they have landed and the check
        // has succeeded, but the panel is not due until about frame 180.
        runFrames(c.pauseAfter);
        tap(kPauseButton);
        ASSERT_EQ(played->pauseFlag(), 1);
        runFrames(120);
        // At least 180 frames have passed since the last find, so in the second case, with 280,
        // the panel would be open had the delay run on during the pause.
        EXPECT_EQ(played->nextMenu(), nullptr);
        backKey();
        ASSERT_EQ(played->pauseFlag(), 0);
        // Adds up all frames since the last find, the paused ones included. Taking the 120 off
        // again must leave the usual wait, so the pause moves the panel by exactly its own length.
        const int frames = c.pauseAfter + 120 + framesUntilPanel(played);
        EXPECT_GE(frames - 120, 179);
        EXPECT_LE(frames - 120, 183);
    }
}

TEST_F(PlayTest, TouchesStillActDuringTheHalfSecondBeforeThePanel) {
    for (int i = 0; i < kHiddenObjectCount; ++i) ASSERT_TRUE(tapObject(level, i)) << i;
    // Five frames after the flight the check has already succeeded and been unscheduled, while the
    // panel is still most of half a second away.
    runFrames(kFlightFrames + 5);
    ASSERT_FALSE(level->isScheduled("checknextlevel"));
    tap(kEmptySpot);
    // The miss still counts against the finished finds: 50 - 5 = 45. That is above 30, so the
    // reward stays at 15.
    EXPECT_EQ(level->score(), 45);
    ASSERT_GT(framesUntilPanel(level), 0);
    EXPECT_EQ(level->reward(), 15);
}

}  // namespace
}  // namespace leveltest
