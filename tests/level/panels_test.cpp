// The pause panel, the back key, the completion panel with its reward, and where each way out
// of a level leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "menus/main_menu.h"
#include "menus/stage_choice.h"
#include "tests/level/level_fixture.h"

namespace leveltest {
namespace {

using engine::Director;
using engine::Sprite;

// Checks how a level stops and how it is left. Taps and back keys go in through the fixture, and
// the outcome is read from the level's state, the shared coin count, the recorded sounds and the
// scene then running. The engine's paused state, read here from the Director, is held apart from
// the level's own pauseFlag and playState, because the completion panel stops play without pausing
// the engine. SetUp opens level 1, and tests that loop open a fresh level for each case.
// complete() has to bring a level to its panel before the panel's buttons can be tapped.
bool paused() { return Director::getInstance()->isPaused(); }

class PanelsTest : public LevelTest {
protected:
    // The base fixture is set up first, since open() relies on it. A failed assertion here keeps
    // the test body from running on a null level. Sounds are cleared last, so that effects() holds
    // only what the test itself causes and can be compared with exact lists.
    void SetUp() override {
        LevelTest::SetUp();
        level = open(1);
        ASSERT_NE(level, nullptr);
        clearSounds();
    }

    // Plays `played` to its completion panel: the misses and hints first, then the ten finds.
    static void complete(LevelScene* played, int misses = 0, int hints = 0) {
        // Misses and hints have to come before the finds: the last find starts the way to the
        // panel, and a stopped level ignores both. Each miss takes 5 from the 50 points of the ten
        // finds, while a hint costs coins and no points.
        for (int i = 0; i < misses; ++i) tap(kEmptySpot);
        for (int i = 0; i < hints; ++i) tap(kHintButton);
        findAll(played);
        // The panel normally opens about 180 frames after the last find, so 1200 is only a limit
        // for giving up. A failure here returns from this helper alone; the calling test goes on
        // with the failure recorded.
        ASSERT_GT(framesUntilPanel(played, 1200), 0) << "no completion panel";
    }

    // Not owned by the fixture. The level goes with its scene, so this pointer must not be used
    // once another scene has replaced it.
    LevelScene* level = nullptr;
};

// --- pause ---

TEST_F(PanelsTest, PauseButtonStopsTheLevelAndShowsThePanel) {
    // One second after the find the object is past its half second of growth and still short of
    // its bar picture, so the pause catches it moving. The sounds are cleared afterwards to drop
    // the one the find made.
    ASSERT_TRUE(tapObject(level, 0));
    runFrames(60);
    clearSounds();
    tap(kPauseButton);

    EXPECT_TRUE(paused());
    EXPECT_EQ(level->pauseFlag(), 1);
    EXPECT_EQ(level->playState(), LevelScene::kStopped);
    EXPECT_EQ(effects(), std::vector<std::string>{"Pause.mp3"});
    struct Place {
        Sprite* sprite;
        Vec2 at;
    };
    for (const Place p : {Place{level->pauseBackdrop(), {512, 384}},
                          Place{level->pausePane(), {509, 487}},
                          Place{level->pausePlate(), {504, 250}},
                          Place{level->pauseRestart(), {504, 250}},
                          Place{level->pauseHome(), {371, 250}},
                          Place{level->pauseResume(), {634, 250}}})
        EXPECT_EQ(p.sprite->getPosition(), p.at);

    // Nothing moves while paused: the flight, the completion check, the floating label.
    const Vec2 inFlight = level->object(0)->getPosition();
    // Twice the length of a whole flight, so an object that was still moving would have arrived
    // long before the end.
    runFrames(kFlightFrames * 2);
    EXPECT_EQ(level->object(0)->getPosition(), inFlight);
    // Shows that the object was stopped on its way; had it already landed, the unchanged position
    // above would prove nothing.
    EXPECT_NE(level->object(0)->getPosition(), level->barPicture(0)->getPosition());
}

TEST_F(PanelsTest, WhilePausedOnlyThePauseButtonAnswersWithItsSound) {
    tap(kPauseButton);
    clearSounds();
    // Each of these taps would change something in a running level: a find adds 5 points, a hint
    // takes 10 coins, a miss takes 5 points.
    tap(level->startPosition(1));  // an object
    tap(kHintButton);
    tap(kEmptySpot);
    EXPECT_EQ(level->objectState(1), LevelScene::kHidden);
    EXPECT_EQ(coin, 99999);
    EXPECT_EQ(level->score(), 0);
    EXPECT_TRUE(effects().empty());

    // The button does not toggle. A second tap plays the sound again and leaves the level paused.
    tap(kPauseButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"Pause.mp3"});
    EXPECT_TRUE(paused());
    EXPECT_EQ(level->pauseFlag(), 1);
}

TEST_F(PanelsTest, ResumeSpriteResumesAndTheNextBackKeyLeaves) {
    tap(kPauseButton);
    clearSounds();
    tap(kPanelResume);

    EXPECT_FALSE(paused());
    EXPECT_EQ(level->playState(), LevelScene::kPlaying);
    EXPECT_EQ(level->pauseFlag(), 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"Pause.mp3"});
    // The panel's sprites are moved far off the screen rather than removed, which is why their
    // pointers can still be read here.
    for (Sprite* s : {level->pauseBackdrop(), level->pausePane(), level->pausePlate(),
                      level->pauseRestart(), level->pauseHome(), level->pauseResume()})
        EXPECT_EQ(s->getPosition(), Vec2(5000, 5000));
    // Play goes on.
    EXPECT_TRUE(tapObject(level, 0));

    // With pauseFlag back at 0, the back key no longer closes a panel but leaves the level.
    backKey();
    runFrames(1);
    EXPECT_NE(running<BounchScreen>(), nullptr);
}

TEST_F(PanelsTest, BackKeyLeavesThePauseSilentlyThenLeavesTheLevel) {
    tap(kPauseButton);
    clearSounds();
    backKey();
    EXPECT_FALSE(paused());
    EXPECT_EQ(level->playState(), LevelScene::kPlaying);
    EXPECT_EQ(level->pauseFlag(), 0);
    // The resume sprite plays Pause.mp3; the back key resumes without a sound.
    EXPECT_TRUE(effects().empty());
    // A scene change shows only after a frame has run, so one is needed to prove that the first
    // back key kept the level.
    runFrames(1);
    EXPECT_EQ(running<LevelScene>(), level);

    backKey();
    runFrames(1);
    EXPECT_NE(running<BounchScreen>(), nullptr);
    EXPECT_TRUE(effects().empty());
}

// Nothing moves while the engine is paused, so a fade begun under the pause would stand still. The
// pause therefore has to end at the tap, which is checked before any frame runs.
TEST_F(PanelsTest, LeavingFromThePausePanelResumesBeforeTheFade) {
    struct Case {
        const char* what;
        Vec2 button;
        bool home;
    };
    for (const Case c : {Case{"home", kPanelHome, true}, Case{"restart", kPanelRestart, false}}) {
        SCOPED_TRACE(c.what);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        // The find and the hint bring the score to 5 and the coins to 99989, so a restarted level
        // that kept anything from this one would fail the checks below.
        ASSERT_TRUE(tapObject(played, 0));
        tap(kHintButton);
        tap(kPauseButton);
        clearSounds();
        logs.clear();

        tap(c.button);
        EXPECT_FALSE(paused());
        EXPECT_TRUE(logs.hasDebug("OK"));
        EXPECT_EQ(effects(), std::vector<std::string>{"Confirm.mp3"});
        runFrames(1);
        EXPECT_TRUE(fading());
        runFrames(65);  // the 1.0 s fade
        if (c.home) {
            EXPECT_NE(running<HelloWorld>(), nullptr);
        } else {
            LevelScene* again = running<LevelScene>();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->record().levelNumber, 1);
            EXPECT_EQ(again->objectState(0), LevelScene::kHidden);
            EXPECT_EQ(again->score(), 0);
            EXPECT_EQ(coin, 99999);
        }
    }
}

TEST_F(PanelsTest, BackKeyWhilePlayingOpensTheStageChoiceAtOnce) {
    backKey();
    runFrames(1);
    // The panel buttons fade over a second; the back key does not, so the stage choice is already
    // the running scene after one frame.
    EXPECT_FALSE(fading());
    EXPECT_NE(running<BounchScreen>(), nullptr);
    EXPECT_TRUE(effects().empty());
}

// --- completion ---

TEST_F(PanelsTest, RewardFollowsTheScore) {
    struct Case {
        int score;
        int reward;
    };
    // The cases sit on both sides of each step: 20 still pays 5, 21 and 30 pay 10, 31 pays 15.
    // Zero and negative scores pay the lowest reward, never nothing.
    for (const Case c : {Case{20, 5}, Case{21, 10}, Case{30, 10}, Case{31, 15}, Case{-5, 5},
                         Case{0, 5}, Case{-1000, 5}, Case{50, 15}})
        EXPECT_EQ(LevelScene::rewardForScore(c.score), c.reward) << c.score;
}

TEST_F(PanelsTest, PlayedLevelPaysItsRewardOnTopOfWhatHintsLeft) {
    struct Case {
        int misses;
        int hints;
        int score;
        int reward;
    };
    // The score is 50 less 5 for each miss, so 6 misses give 20, the highest score that pays 5.
    // Fifteen misses give -25 and still pay 5. The hint in the second case leaves the score at 25.
    for (const Case c : {Case{6, 0, 20, 5}, Case{5, 1, 25, 10}, Case{4, 0, 30, 10},
                         Case{0, 2, 50, 15}, Case{15, 0, -25, 5}}) {
        SCOPED_TRACE(c.score);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        complete(played, c.misses, c.hints);
        EXPECT_EQ(played->score(), c.score);
        EXPECT_EQ(played->reward(), c.reward);
        // With 5 misses and 1 hint this is 99999 - 10 + 10, so the coins end at 99999 while the
        // HUD still reads 99989.
        EXPECT_EQ(coin, 99999 - 10 * c.hints + c.reward);
        // The HUD keeps what it showed before the panel.
        EXPECT_EQ(played->coinsLabel()->getString(), std::to_string(99999 - 10 * c.hints));
    }
}

TEST_F(PanelsTest, CompletionPanelLayout) {
    // Taken before completion, because afterwards the same getters return the new backdrop and
    // plate.
    Sprite* oldBackdrop = level->pauseBackdrop();
    Sprite* oldPlate = level->pausePlate();
    complete(level);
    EXPECT_EQ(level->playState(), LevelScene::kStopped);
    EXPECT_EQ(level->pauseFlag(), 0);
    EXPECT_FALSE(paused());

    struct Place {
        const char* what;
        engine::Node* node;
        Vec2 at;
        int z;
    };
    // The order of the rows matters: neighbours with equal z must have joined the layer in this
    // order.
    const Place panel[] = {
        {"backdrop", level->pauseBackdrop(), {512, 384}, 10},
        {"coins", level->completionCoins(), {420, 427}, 11},
        {"title", level->completionTitle(), {513, 596}, 11},
        {"restart", level->restartMenu(), {504, 250}, 11},
        {"home", level->homeMenu(), {371, 250}, 11},
        {"next", level->nextMenu(), {634, 249}, 11},
        {"plate", level->pausePlate(), {504, 250}, 10},
    };
    const auto& children = level->getChildren();
    auto indexOf = [&](engine::Node* node) {
        // Among equal z, the order of arrival.
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    for (std::size_t i = 0; i < std::size(panel); ++i) {
        SCOPED_TRACE(panel[i].what);
        ASSERT_NE(panel[i].node, nullptr);
        EXPECT_EQ(panel[i].node->getPosition(), panel[i].at);
        EXPECT_EQ(panel[i].node->getLocalZOrder(), panel[i].z);
        // Equal z leaves the drawing order to the order of arrival. The backdrop and the plate,
        // both at 10, are not neighbours in the table, so the loop skips that pair and it is
        // compared separately below.
        if (i > 0 && panel[i].z == panel[i - 1].z) {
            EXPECT_LT(indexOf(panel[i - 1].node), indexOf(panel[i].node));
        }
    }
    EXPECT_LT(indexOf(level->pauseBackdrop()), indexOf(level->pausePlate()));
    EXPECT_EQ(level->rewardLabel()->getPosition(), Vec2(630, 424));
    EXPECT_EQ(level->rewardLabel()->getLocalZOrder(), 11);
    EXPECT_EQ(level->rewardLabel()->getColor(), engine::Color3B::YELLOW);
    EXPECT_EQ(level->nextItem()->getDisplayedOpacity(), 255);

    // The pause panel's own backdrop and plate stay in the layer, parked.
    EXPECT_NE(oldBackdrop, level->pauseBackdrop());
    EXPECT_NE(oldPlate, level->pausePlate());
    EXPECT_EQ(oldBackdrop->getParent(), level);
    // Completion parks the old sprites at (2000, 2000), while resuming parks the panel at (5000,
    // 5000).
    EXPECT_EQ(oldBackdrop->getPosition(), Vec2(2000, 2000));
    EXPECT_EQ(oldPlate->getPosition(), Vec2(2000, 2000));
}

TEST_F(PanelsTest, RewardLabelCountsUpOneAFrameAndStays) {
    complete(level);
    ASSERT_EQ(level->reward(), 15);
    // complete() returns as the panel opens, before the count has taken its first step.
    EXPECT_EQ(level->rewardLabel()->getString(), "0");
    // Runs five frames past the reward to show that the count stops: frame 7 reads 7, frame 15
    // reads 15 and frame 20 still reads 15.
    for (int frame = 1; frame <= 20; ++frame) {
        runFrames(1);
        EXPECT_EQ(level->rewardLabel()->getString(), std::to_string(std::min(frame, 15)))
            << "frame " << frame;
    }
    EXPECT_EQ(level->rewardCounter(), 15);
    EXPECT_EQ(coin, 99999 + 15);
    EXPECT_EQ(level->coinsLabel()->getString(), "99999");
}

TEST_F(PanelsTest, CompletedLevelIgnoresPlayButKeepsThePauseSound) {
    complete(level);
    clearSounds();
    tap(kEmptySpot);
    tap(kHintButton);
    EXPECT_EQ(level->score(), 50);
    EXPECT_EQ(coin, 99999 + 15);
    EXPECT_TRUE(effects().empty());
    // The button keeps its sound on a completed level, but it neither pauses the engine nor sets
    // the flag.
    tap(kPauseButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"Pause.mp3"});
    EXPECT_FALSE(paused());
    EXPECT_EQ(level->pauseFlag(), 0);
}

TEST_F(PanelsTest, CompletionButtonsLeadOnWithAOneSecondFade) {
    struct Case {
        const char* what;
        Vec2 button;
        int levelOpened;  // 0: the main menu
    };
    for (const Case c : {Case{"restart", kPanelRestart, 1}, Case{"home", kPanelHome, 0},
                         Case{"next", kNextButton, 2}}) {
        SCOPED_TRACE(c.what);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        complete(played);
        clearSounds();
        logs.clear();

        tap(c.button);
        // The same line is logged for all three buttons, so it tells that a button answered, not
        // which one.
        EXPECT_EQ(logs.consoleText, "nextLevel");
        EXPECT_TRUE(effects().empty());
        runFrames(1);
        EXPECT_TRUE(fading());
        // Brings the total to 60 frames, the last moment at which the fade must still be running;
        // the five after it let the fade finish.
        runFrames(59);
        EXPECT_TRUE(fading()) << "the fade lasts 1.0 s";
        runFrames(5);
        if (c.levelOpened == 0) {
            EXPECT_NE(running<HelloWorld>(), nullptr);
        } else {
            LevelScene* opened = running<LevelScene>();
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->record().levelNumber, c.levelOpened);
            EXPECT_EQ(opened->playState(), LevelScene::kPlaying);
            // Opening a level sets the coins anew, so the 15 just earned, which made 100014, are
            // gone.
            EXPECT_EQ(coin, 99999);
        }
    }
}

TEST_F(PanelsTest, LastLevelOfAStageHasADimmedNextThatOnlyLogs) {
    // Level 10 closes the first stage of ten, so it has no next level.
    LevelScene* last = open(10);
    ASSERT_NE(last, nullptr);
    complete(last);
    EXPECT_EQ(last->nextMenu()->getOpacity(), 50);
    // The item shows the opacity set on its menu; 50 of 255 leaves it faint.
    EXPECT_EQ(last->nextItem()->getDisplayedOpacity(), 50);
    logs.clear();

    tap(kNextButton);
    EXPECT_EQ(logs.consoleText, "nextLevel");
    // Longer than the 65 frames in which the other buttons finish their fade, so a scene change
    // would have shown by now.
    runFrames(70);
    EXPECT_EQ(running<LevelScene>(), last);
    EXPECT_EQ(last->playState(), LevelScene::kStopped);

    // Restart still works there.
    tap(kPanelRestart);
    runFrames(65);
    LevelScene* again = running<LevelScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->record().levelNumber, 10);
    EXPECT_EQ(again->score(), 0);
}

TEST_F(PanelsTest, BackKeyOnTheCompletionPanelOpensTheStageChoiceAtOnce) {
    struct Case {
        const char* when;
        int framesAfterPanel;
    };
    // The label counts one a frame up to 15, so 3 frames stop in the middle of the count and 40
    // lie well past its end.
    for (const Case c : {Case{"during the count-up", 3}, Case{"after it", 40}}) {
        SCOPED_TRACE(c.when);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        complete(played);
        runFrames(c.framesAfterPanel);
        clearSounds();
        backKey();
        runFrames(1);
        EXPECT_FALSE(fading());
        EXPECT_NE(running<BounchScreen>(), nullptr);
        EXPECT_TRUE(effects().empty());
    }
}

}  // namespace
}  // namespace leveltest
