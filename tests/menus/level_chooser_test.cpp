// The level choosers: the build, paging through the ten previews, opening a level, the way back.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"
#include "tests/menus/menu_fixture.h"

namespace {

using engine::Vec2;
using menutest::Kind;

// The centres of the controls, used both as tap points and as the positions the build test
// expects. A change of layout therefore has to be made here as well.
constexpr Vec2 kNext(614, 60), kPrevious(410, 60), kPreview(512, 359), kBack(940, 443);

// Picks the scene by stage, 1 to 3; whatever is neither 1 nor 2 gets the third.
engine::Scene* chooserScene(int stage) {
    return stage == 1 ? Level_Screen_1::scene() : stage == 2 ? Level_Screen_2::scene() : Level_Screen_3::scene();
}

class LevelChooserTest : public menutest::MenuTest {
protected:
    LevelChooser* startChooser(int stage) {
        LevelChooser* chooser = start<LevelChooser>(chooserScene(stage));
        // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns
        // a value. The result can therefore be null after a failure.
        EXPECT_NE(chooser, nullptr);
        return chooser;
    }
    // Pages forward from page 1 to `page`.
    void goToPage(LevelChooser* chooser, int page) {
        // Needs a chooser still on page 1: page − 1 taps lead to `page`, and none are made for
        // page 1. The taps sound as well, so tests that count effects clear the events afterwards.
        for (int i = 1; i < page; ++i) tap(kNext);
        ASSERT_EQ(chooser->page(), page);
    }
};

TEST_F(LevelChooserTest, BuildShowsTheFirstPreviewWithBothButtonsLit) {
    // Stage 1 names its previews differently from stages 2 and 3, which share one pattern.
    const char* firstPreviews[] = {"levelscreen1.png", "l2_1.png", "l3_1.png"};
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        engine::Director::getInstance()->reset();
        LevelChooser* chooser = startChooser(stage);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->stage(), stage);
        EXPECT_EQ(chooser->page(), 1);

        struct Place {
            engine::Sprite* sprite;
            const char* picture;
            Vec2 at;
            int z;
        };
        // The order of the rows matters: those with z 0 are also the expected drawing order. The
        // back button, at z 2, takes no part in that comparison.
        const Place places[] = {
            {chooser->backgroundSprite(), "levelselection-bg.png", {512, 384}, 0},
            {chooser->backButton(), "backup_ipad.png", kBack, 2},
            {chooser->backPanel(), "backpanle_ipad.png", kBack, 0},
            {chooser->levelPanel(), "levelpanle_ipad.png", kPreview, 0},
            {chooser->preview(), firstPreviews[stage - 1], kPreview, 0},
            {chooser->buttonPanel(), "buttonpanel_ipad.png", {512, 60}, 0},
            {chooser->previousButton(), "backup_ipad.png", kPrevious, 0},
            {chooser->nextButton(), "nextup_ipad.png", kNext, 0},
        };
        // Drawn in this order: the preview on its panel, the buttons on theirs.
        std::vector<engine::Node*> zeroes;
        // Children of equal z are drawn in the order of this list, so filtering it gives the order
        // on the screen.
        for (engine::Node* child : chooser->getChildren())
            if (child->getLocalZOrder() == 0) zeroes.push_back(child);
        std::vector<engine::Node*> expectedOrder;
        for (const Place& p : places) {
            SCOPED_TRACE(p.picture);
            EXPECT_EQ(pictureOf(p.sprite), p.picture);
            EXPECT_EQ(p.sprite->getPosition(), p.at);
            EXPECT_EQ(p.sprite->getLocalZOrder(), p.z);
            EXPECT_EQ(p.sprite->getScaleX(), 1.f);
            if (p.z == 0) expectedOrder.push_back(p.sprite);
        }
        EXPECT_EQ(zeroes, expectedOrder);
        // Page 1 of a new chooser shows the previous button lit although there is no page before
        // it. It is dimmed to 50 only by a tap on it, as in the paging table, where going from 2
        // back to 1 leaves it at 50.
        EXPECT_EQ(chooser->previousButton()->getOpacity(), 255);
        EXPECT_EQ(chooser->nextButton()->getOpacity(), 255);
    }
}

TEST_F(LevelChooserTest, PagingFollowsTheTable) {
    struct Case {
        int before;
        bool next;
        int after;
        bool previewChanges;
        int previousOpacity, nextOpacity;
    };
    // Each row starts a new chooser. Arriving at an end dims the button that leads past it: 9 next
    // gives page 10 with next at 50. A further tap there changes neither page nor picture, and 10
    // previous gives page 9 with next lit again.
    const Case cases[] = {
        {1, true, 2, true, 255, 255},   {5, true, 6, true, 255, 255},
        {8, true, 9, true, 255, 255},   {9, true, 10, true, 255, 50},
        {10, true, 10, false, 255, 50}, {3, false, 2, true, 255, 255},
        {10, false, 9, true, 255, 255}, {2, false, 1, true, 50, 255},
        {1, false, 1, false, 50, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.before << (c.next ? " next" : " previous"));
        engine::Director::getInstance()->reset();
        LevelChooser* chooser = startChooser(2);
        goToPage(chooser, c.before);
        // Taken before the tap, as the expected picture for the cases at either end, where the
        // preview must stay as it is.
        const std::string shownBefore = pictureOf(chooser->preview());
        const engine::Size sizeBefore = chooser->preview()->getContentSize();
        // Drops the sounds of the paging that led here, nine of them for page 10, so that only the
        // tap under test is counted.
        engine::AudioEngine::instance().clearEvents();

        tap(c.next ? kNext : kPrevious);
        EXPECT_EQ(chooser->page(), c.after);
        EXPECT_EQ(pictureOf(chooser->preview()),
                  c.previewChanges ? "l2_" + std::to_string(c.after) + ".png" : shownBefore);
        // Only the picture changes.
        EXPECT_EQ(chooser->preview()->getPosition(), kPreview);
        EXPECT_EQ(chooser->preview()->getContentSize(), sizeBefore);
        EXPECT_EQ(chooser->previousButton()->getOpacity(), c.previousOpacity);
        EXPECT_EQ(chooser->nextButton()->getOpacity(), c.nextOpacity);
        // A dimmed button still sounds.
        const auto sounds = audioEvents(Kind::PlayEffect);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].file, "Confirm.mp3");
        EXPECT_FALSE(sounds[0].loop);
    }
}

// Boxes are tested in the order next, previous, preview, back, the first that holds the point
// deciding. The layout keeps them apart, so each case moves one button half over the preview's
// bottom edge and taps where both boxes hold the point.
TEST_F(LevelChooserTest, WhereAButtonLiesOverThePreviewTheOrderDecides) {
    // The button is given as a pointer to the chooser's getter, because every case builds a new
    // chooser whose sprites do not exist yet when the table is made.
    struct Case {
        const char* what;
        engine::Sprite* (LevelChooser::*button)() const;
        int pageAfter;
        bool opensLevel;
    };
    // All start on page 5. Next and previous win over the preview and turn to 6 or 4; back loses
    // to it, so the page stays 5 and level 5 opens.
    const Case cases[] = {
        {"next", &LevelChooser::nextButton, 6, false},
        {"previous", &LevelChooser::previousButton, 4, false},
        {"back", &LevelChooser::backButton, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance()->reset();
        LevelChooser* chooser = startChooser(1);
        goToPage(chooser, 5);
        const engine::Rect preview = chooser->preview()->getBoundingBox();
        engine::Sprite* button = (chooser->*c.button)();
        // Puts the button's centre on the middle of the preview's bottom edge. A point 5 higher is
        // then inside the preview and in the button's upper half, which the two assertions below
        // confirm.
        button->setPosition(preview.getMidX(), preview.getMinY());
        const Vec2 inBoth(preview.getMidX(), preview.getMinY() + 5);
        ASSERT_TRUE(preview.containsPoint(inBoth));
        ASSERT_TRUE(button->getBoundingBox().containsPoint(inBoth));

        tap(inBoth);
        EXPECT_EQ(chooser->page(), c.pageAfter);
        // The change of scene takes effect with the next frame, so the running layers are looked
        // at only after it.
        runFrames(1);
        LevelScene* level = layerOf<LevelScene>(running());
        EXPECT_EQ(level != nullptr, c.opensLevel);
        if (level) {
            EXPECT_EQ(level->record().levelNumber, 5);
        }
        // The back button would have faded to the stage choice.
        EXPECT_EQ(layerOf<BounchScreen>(running()), nullptr);
    }
}

TEST_F(LevelChooserTest, MutedPagingAndPreviewAreSilent) {
    // A flag of 1 means muted. It is set before the chooser starts, so the whole visit is silent.
    soundflag = 1;
    LevelChooser* chooser = startChooser(1);
    tap(kNext);
    tap(kNext);
    tap(kPrevious);
    // From 1 to 2 to 3 and back to 2: muting must not stop the paging itself.
    EXPECT_EQ(chooser->page(), 2);
    EXPECT_EQ(pictureOf(chooser->preview()), "levelscreen2.png");
    tap(kPreview);
    EXPECT_TRUE(audioEvents(Kind::PlayEffect).empty());
    runFrames(1);
    ASSERT_NE(layerOf<LevelScene>(running()), nullptr);
    EXPECT_EQ(layerOf<LevelScene>(running())->record().levelNumber, 2);
}

TEST_F(LevelChooserTest, PreviewFadesToItsLevel) {
    struct Case {
        int stage, page, level;
    };
    // Ten levels to a stage, so the level is (stage − 1) × 10 + page: stage 2 page 7 gives 10 + 7
    // = 17, and stage 3 page 10 gives the last, 30.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 7, 17}, Case{3, 10, 30}}) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " page " << c.page);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::instance().reset();
        LevelChooser* chooser = startChooser(c.stage);
        goToPage(chooser, c.page);
        // Removes the paging sounds, so that the preview's own effect is the only one left to
        // count.
        engine::AudioEngine::instance().clearEvents();

        tap(kPreview);
        const auto sounds = audioEvents(Kind::PlayEffect);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].file, "Button_press.mp3");
        runFrames(1);
        ASSERT_NE(runningFade(), nullptr);
        EXPECT_EQ(runningFade()->getDuration(), 1.0f);
        // The level is already found while the fade is still running; there is no need to play out
        // its full second.
        LevelScene* level = layerOf<LevelScene>(running());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->record().levelNumber, c.level);
    }
}

TEST_F(LevelChooserTest, BackButtonFadesAndBackKeyGoesAtOnceToTheStageChoice) {
    startChooser(3);
    tap(kBack);
    runFrames(1);
    ASSERT_NE(runningFade(), nullptr);
    EXPECT_EQ(runningFade()->getDuration(), 1.0f);
    EXPECT_NE(layerOf<BounchScreen>(running()), nullptr);

    // Discards the fade in progress, so the back key is tried on a new chooser and the missing
    // fade below is its own result.
    engine::Director::getInstance()->reset();
    startChooser(3);
    backKey();
    runFrames(1);
    EXPECT_EQ(runningFade(), nullptr);
    EXPECT_NE(layerOf<BounchScreen>(running()), nullptr);
    // Unlike the paging buttons and the preview, the back key plays no effect.
    EXPECT_TRUE(audioEvents(Kind::PlayEffect).empty());
}

TEST_F(LevelChooserTest, TapsOutsideTheControlsOnlyLog) {
    LevelChooser* chooser = startChooser(1);
    tap(Vec2(100, 700));
    // The coordinates are logged with six decimals, the x and y written directly after the number.
    EXPECT_TRUE(logs.hasDebug("100.000000x"));
    EXPECT_TRUE(logs.hasDebug("700.000000y"));
    runFrames(1);
    // The same object as before, not merely another chooser: the tap caused no change of scene.
    EXPECT_EQ(layerOf<LevelChooser>(running()), chooser);
    EXPECT_EQ(chooser->page(), 1);
    EXPECT_TRUE(audioEvents(Kind::PlayEffect).empty());
}

}  // namespace
