// The build of a level: HUD and labels, the parked panels, objects and bar, the shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/catalog.h"
#include "engine/scene/label.h"
#include "tests/level/level_fixture.h"
#include "tests/support/pixels.h"

namespace leveltest {
namespace {

using engine::Label;
using engine::Sprite;

// SetUp already sets coin to 99999, so the test first puts 42 there: a 99999 afterwards can only
// have been written while the level was opened. open also runs one frame, so these are the values
// after the level's first frame, with no touch made yet.
TEST_F(LevelTest, BuildShowsTheStartingNumbersAndResetsCoins) {
    coin = 42;  // a hint spent or a reward paid in an earlier level
    LevelScene* level = open(1);
    ASSERT_NE(level, nullptr);

    EXPECT_EQ(coin, 99999);
    EXPECT_EQ(level->coinsLabel()->getString(), "99999");
    EXPECT_EQ(level->hintsLabel()->getString(), "9999");
    EXPECT_EQ(level->scoreLabel()->getString(), "0");
    EXPECT_EQ(level->score(), 0);
    EXPECT_EQ(level->playState(), LevelScene::kPlaying);
    EXPECT_EQ(level->pauseFlag(), 0);
    EXPECT_EQ(level->reward(), 0);
    EXPECT_EQ(level->rewardCounter(), 0);
    for (int i = 0; i < kHiddenObjectCount; ++i)
        EXPECT_EQ(level->objectState(i), LevelScene::kHidden) << i;
    EXPECT_TRUE(level->isScheduled("checknextlevel"));
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_TRUE(level->isKeypadEnabled());
    // SetUp sets soundflag to 0 before each test, which is where the 0 in this message comes from.
    EXPECT_TRUE(logs.hasDebug("soundflag:= 0"));
}

// The table's order is the expected child order. All nine nodes share z-order 0, so their place
// among the children decides which is drawn over which: the background lies lowest and the labels
// lie over their plates.
TEST_F(LevelTest, HudNodesLieWhereTheyBelongInDrawingOrder) {
    LevelScene* level = open(1);
    ASSERT_NE(level, nullptr);
    const std::vector<engine::Node*>& children = level->getChildren();
    // Guards the indexing below, which reaches up to children[8].
    ASSERT_GE(children.size(), 10u);

    struct Expected {
        const char* what;
        Vec2 at;
    };
    const Expected hud[] = {{"background", {512, 384}}, {"frame", {512, 384}},
                            {"score plate", {110, 50}}, {"hint button", {780, 721}},
                            {"pause button", {938, 717}}, {"coin plate", {110, 115}},
                            {"coins label", {145, 115}}, {"hints label", {805, 718}},
                            {"score label", {150, 50}}};
    for (std::size_t i = 0; i < std::size(hud); ++i) {
        // Exact comparison works here because the positions are whole numbers set directly, not
        // the result of a movement.
        EXPECT_EQ(children[i]->getPosition(), hud[i].at) << hud[i].what;
        EXPECT_EQ(children[i]->getLocalZOrder(), 0) << hud[i].what;
        EXPECT_EQ(children[i]->getScaleX(), 1.f) << hud[i].what;
    }
    // Positions alone don't prove identity, so some indexes are also tied to the level's own
    // accessors. A node added earlier in the build shifts these indexes and the table together.
    EXPECT_EQ(children[0], level->background());
    EXPECT_EQ(children[3], level->hintButton());
    EXPECT_EQ(children[4], level->pauseButton());
    EXPECT_EQ(children[6], level->coinsLabel());

    Sprite* background = level->background();
    ASSERT_NE(background->getTexture(), nullptr) << "the level picture should be there";
    EXPECT_EQ(background->getTexture()->getName(), "Level_1_BG_Ipad.jpg");

    struct LabelLook {
        Label* label;
        float size;
        engine::Color3B colour;
    };
    // The reward label is checked here too, although it is parked out of view: its font and colour
    // are already set at the build.
    for (const LabelLook& l : {LabelLook{level->coinsLabel(), 22, engine::Color3B::BLACK},
                               LabelLook{level->hintsLabel(), 36, engine::Color3B::BLACK},
                               LabelLook{level->scoreLabel(), 28, engine::Color3B::BLACK},
                               LabelLook{level->rewardLabel(), 76, engine::Color3B::YELLOW}}) {
        EXPECT_EQ(l.label->getFontName(), "Arial");
        EXPECT_EQ(l.label->getFontSize(), l.size);
        EXPECT_EQ(l.label->getColor(), l.colour);
    }
}

// What the player sees of the HUD: each picture drawn at its place, in the parts that no label,
// object or bar picture covers. Where a plausible mix-up would put another picture (the score
// and coin plates look alike but for their caption), that one must not show.
TEST_F(LevelTest, HudPicturesShowAtTheirPlaces) {
    ASSERT_NE(open(1), nullptr);
    const testsupport::Pixels frame = testsupport::drawnFrame();
    // The centres in the table are points of a 1024 wide view, with the background's x of 512 in
    // the middle, so the frame must have that width for the pixels to line up.
    ASSERT_EQ(frame.width, 1024);
    struct Picture {
        const char* file;
        Vec2 centre;
        engine::Rect part;  // picture pixels, origin top left; empty: all of it
        const char* lookalike;
    };
    const Picture hud[] = {
        {"Level_1_BG_Ipad.jpg", {512, 384}, {300, 68, 150, 100}, nullptr},
        {"play area frame_ipad.png", {512, 384}, {300, 0, 300, 12}, nullptr},
        {"my_score_ipad.png", {110, 50}, {0, 0, 100, 56}, "my_coins_ipad.png"},
        {"new_hint_ipad.png", {780, 721}, {0, 0, 70, 72}, nullptr},
        {"new_pause_ipad.png", {938, 717}, {}, nullptr},
        {"my_coins_ipad.png", {110, 115}, {0, 0, 100, 56}, "my_score_ipad.png"},
    };
    for (const Picture& p : hud) {
        SCOPED_TRACE(p.file);
        const testsupport::Pixels picture = testsupport::assetPicture(p.file);
        // An ASSERT in a test body ends the whole test, so a picture that can't be loaded stops
        // the remaining table rows as well.
        ASSERT_FALSE(picture.empty());
        // Demands nearly every pixel of the part, leaving 2% for small differences in drawing.
        EXPECT_GT(testsupport::shareShown(frame, picture, p.centre, p.part), 0.98);
        // Just the score and coin plates name a lookalike, each the other. They share much of
        // their picture, so the wrong one still matches in part; the limit is therefore 0.9 and
        // not something near zero.
        if (p.lookalike) {
            EXPECT_LT(testsupport::shareShown(frame, testsupport::assetPicture(p.lookalike),
                                              p.centre, p.part),
                      0.9);
        }
    }
}

// The point (2000, 2000) lies far outside the 1024 × 768 view, so these nodes exist from the build
// on without being seen.
TEST_F(LevelTest, RewardLabelAndPausePanelWaitParkedOutsideTheView) {
    LevelScene* level = open(1);
    ASSERT_NE(level, nullptr);

    EXPECT_EQ(level->rewardLabel()->getString(), "0");
    EXPECT_EQ(level->rewardLabel()->getPosition(), Vec2(2000, 2000));
    // Above the panel's z-order of 1, so the label is drawn over those sprites wherever they meet.
    EXPECT_EQ(level->rewardLabel()->getLocalZOrder(), 11);

    struct Parked {
        Sprite* sprite;
        const char* file;
    };
    // Listed from back to front: backdrop, pane, plate, then the buttons. The loop below relies on
    // this order.
    const Parked panel[] = {{level->pauseBackdrop(), "levelselection-bg.png"},
                            {level->pausePane(), "pausepane_ipad.png"},
                            {level->pausePlate(), "gameoverbuttons_ipad.png"},
                            {level->pauseRestart(), "new_restartup_ipad.png"},
                            {level->pauseHome(), "new_homeup_ipad.png"},
                            {level->pauseResume(), "new_playup_ipad.png"}};
    const auto& children = level->getChildren();
    // Gives the node's place among the children; a node that isn't there gets children.size(),
    // which is past each real index.
    auto indexOf = [&](engine::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    for (std::size_t i = 0; i < std::size(panel); ++i) {
        const Parked& p = panel[i];
        ASSERT_NE(p.sprite->getTexture(), nullptr) << p.file;
        EXPECT_EQ(p.sprite->getTexture()->getName(), p.file);
        EXPECT_EQ(p.sprite->getPosition(), Vec2(2000, 2000)) << p.file;
        EXPECT_EQ(p.sprite->getLocalZOrder(), 1) << p.file;
        // With equal z-orders the later child covers the earlier one, so each sprite must come
        // after its predecessor in the table. The first has none.
        if (i > 0) {
            EXPECT_LT(indexOf(panel[i - 1].sprite), indexOf(p.sprite)) << p.file;
        }
    }
    // The completion panel isn't parked like the pause panel but is missing until the level is
    // completed. The fixture's framesUntilPanel depends on this: it takes a non-null nextMenu as
    // the sign that the panel is up.
    EXPECT_EQ(level->completionTitle(), nullptr);
    EXPECT_EQ(level->nextMenu(), nullptr);
}

TEST_F(LevelTest, ObjectsAndBarFollowTheRecord) {
    LevelScene* level = open(1);
    ASSERT_NE(level, nullptr);
    const LevelRecord& record = level->record();
    const auto& children = level->getChildren();
    auto indexOf = [&](engine::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };

    // A literal point, so that the comparisons with the record below are anchored to at least one
    // known value.
    EXPECT_EQ(level->startPosition(0), Vec2(195, 445));
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const HiddenObjectRecord& o = record.hiddenObjects[i];
        Sprite* object = level->object(i);
        Sprite* bar = level->barPicture(i);
        SCOPED_TRACE(o.objectImage);
        ASSERT_NE(object->getTexture(), nullptr);
        EXPECT_EQ(object->getTexture()->getName(), o.objectImage);
        EXPECT_EQ(bar->getTexture()->getName(), o.objectImage);
        EXPECT_EQ(object->getPosition(), o.objectPosition);
        EXPECT_EQ(level->startPosition(i), o.objectPosition);
        // The x comes from the record, while the height is 87 for each picture of this level.
        EXPECT_EQ(bar->getPosition(), Vec2(o.barX, 87));
        EXPECT_EQ(bar->getRotation(), 0.f);
        EXPECT_EQ(bar->getOpacity(), 255);
        // Objects in record order, then the bar over them.
        if (i > 0) {
            EXPECT_LT(indexOf(level->object(i - 1)), indexOf(object));
        }
        // Compared with the last object, so each bar picture comes after all the objects and
        // covers one that overlaps it.
        EXPECT_LT(indexOf(level->object(kHiddenObjectCount - 1)), indexOf(bar));
        // The third picture alone is shrunk, by a different factor in each direction. 0.66 and
        // 0.77 have no exact float form, hence the tolerant comparison; 1 does.
        if (i == 2) {
            EXPECT_FLOAT_EQ(bar->getScaleX(), 0.66f);
            EXPECT_FLOAT_EQ(bar->getScaleY(), 0.77f);
        } else {
            EXPECT_EQ(bar->getScaleX(), 1.f);
            EXPECT_EQ(bar->getScaleY(), 1.f);
        }
    }
}

TEST_F(LevelTest, BarPictureTurnedByARecordIsTurnedOnceTheLevelRuns) {
    // A copy, so the changes below don't reach the record that other tests look up.
    LevelRecord record = *findLevelRecord(1);
    record.hiddenObjects[4].barRotation = 90;
    record.hiddenObjects[4].barY = 76;
    record.hiddenObjects[4].barScaleX = 0.5f;
    record.hiddenObjects[4].barScaleY = 0.5f;
    LevelScene* level = open(&record);
    ASSERT_NE(level, nullptr);
    runFrames(1);
    EXPECT_EQ(level->barPicture(4)->getRotation(), 90.f);
    // The x of 571 is level 1's own barX for this entry, left unchanged; the y is the 76 set above
    // in place of the usual 87.
    EXPECT_EQ(level->barPicture(4)->getPosition(), Vec2(571, 76));
    EXPECT_EQ(level->barPicture(4)->getScaleX(), 0.5f);
    // The neighbour's record wasn't changed, so its picture must stay upright: the turn belongs to
    // one entry, not to the bar.
    EXPECT_EQ(level->barPicture(3)->getRotation(), 0.f);
}

TEST_F(LevelTest, SoundFlagDecidesWhetherTheBuildPausesTheMusic) {
    struct Case {
        int flag;
        bool pausesMusic;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.flag);
        // Must be set before the scene is built, as the build reads it.
        soundflag = c.flag;
        clearSounds();
        // Calls scene directly instead of open: nothing is run, so the sound events come from the
        // build alone.
        ASSERT_NE(LevelScene::scene(1), nullptr);
        const auto& events = engine::AudioEngine::instance().events();
        const bool paused = std::any_of(events.begin(), events.end(), [](const auto& e) {
            return e.kind == engine::AudioEngine::Event::Kind::PauseMusic;
        });
        EXPECT_EQ(paused, c.pausesMusic);
        // The level never starts the music.
        EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& e) {
            return e.kind == engine::AudioEngine::Event::Kind::PlayMusic ||
                   e.kind == engine::AudioEngine::Event::Kind::ResumeMusic;
        }));
        EXPECT_EQ(soundflag, c.flag);
        EXPECT_TRUE(logs.hasDebug("soundflag:= " + std::to_string(c.flag)));
    }
}

TEST_F(LevelTest, LevelNumbersOutsideTheGameGiveNoSceneAndNothingBreaks) {
    // 0 and 31 lie just outside either end of the levels, -1 and 1000 further out.
    for (int n : {0, -1, 31, 1000}) {
        // Cleared on each pass, so the message found was logged for this number.
        logs.clear();
        EXPECT_EQ(LevelScene::scene(n), nullptr) << n;
        EXPECT_TRUE(logs.hasDebug("no level " + std::to_string(n))) << n;
    }
    EXPECT_EQ(LevelScene::create(nullptr), nullptr);
    // What a chooser would do with the null scene.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0f, LevelScene::scene(31)));
    runFrames(2);
    // A fade put up around the null scene would show here as a running scene.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(LevelTest, MissingPicturesGiveEmptySpritesAndTheLevelStillPlays) {
    LevelRecord record = *findLevelRecord(1);
    record.backgroundImage = "no_such_picture.jpg";
    record.hiddenObjects[0].objectImage = "no_such_object.png";
    LevelScene* level = open(&record);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(logs.hasDebug("no_such_picture.jpg"));
    EXPECT_TRUE(logs.hasDebug("no_such_object.png"));
    // An empty object's box is a point: a tap beside it is a miss, the others still work.
    tap({200, 450});
    // The tap lies 5 units right of and above the object's point at (195, 445). As a miss it costs
    // 5, taking the score from 0 to below zero.
    EXPECT_EQ(level->score(), -5);
    EXPECT_TRUE(tapObject(level, 1));
}

}  // namespace
}  // namespace leveltest
