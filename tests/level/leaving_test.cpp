// A level left in the last moments before its completion: the fade shows the old scene for a
// second, but nothing of it may complete or pay once its successor is built. Left through the
// pause panel's restart or home during the last object's flight or the half second after its
// landing, or by the back key then, the coins stay what the new screen made them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/label.h"
#include "menus/main_menu.h"
#include "menus/stage_choice.h"
#include "tests/level/level_fixture.h"

namespace {

using namespace leveltest;

class LeavingTest : public LevelTest {};

enum class WayOut { PauseRestart, PauseHome, BackKey };

TEST_F(LeavingTest, ALevelLeftJustBeforeItsCompletionNeitherCompletesNorPays) {
    struct Case {
        const char* what;
        WayOut way;
        // The flight lands kFlightFrames after the find, and the panel comes half a second
        // later, in the 32nd frame after that.
        int framesAfterTheLastFind;
    };
    const Case cases[] = {
        {"pause panel's restart, the last object in flight", WayOut::PauseRestart,
         kFlightFrames - 20},
        {"pause panel's restart, the last object landed", WayOut::PauseRestart, kFlightFrames + 15},
        {"pause panel's home, the last object in flight", WayOut::PauseHome, kFlightFrames - 20},
        {"pause panel's home, the last object landed", WayOut::PauseHome, kFlightFrames + 15},
        {"back key in the last frame before the panel", WayOut::BackKey, kFlightFrames + 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene* played = open(1);
        ASSERT_NE(played, nullptr);
        // Looked at after its scene has gone.
        const engine::RefPtr<LevelScene> kept(played);
        for (int i = 0; i + 1 < kHiddenObjectCount; ++i) ASSERT_TRUE(tapObject(played, i)) << i;
        runFrames(kFlightFrames + 60);
        ASSERT_EQ(played->nextMenu(), nullptr);
        ASSERT_TRUE(tapObject(played, kHiddenObjectCount - 1));
        runFrames(c.framesAfterTheLastFind);
        ASSERT_EQ(played->nextMenu(), nullptr) << "completed before the way out";

        logs.clear();
        if (c.way == WayOut::BackKey) {
            backKey();
        } else {
            tap(kPauseButton);
            ASSERT_EQ(played->pauseFlag(), 1);
            tap(c.way == WayOut::PauseHome ? kPanelHome : kPanelRestart);
        }
        // The next screen is built: from here on the coins are its own.
        const int coinsOfTheNewScreen = coin;
        if (c.way == WayOut::PauseRestart) {
            EXPECT_EQ(coinsOfTheNewScreen, 99999);
        }
        // The fade of 1.0 s and more than the completion check would have needed.
        int changedAt = -1, changedTo = 0;
        for (int frame = 0; frame < 90; ++frame) {
            runFrames(1);
            if (coin != coinsOfTheNewScreen && changedAt < 0) {
                changedAt = frame;
                changedTo = coin;
            }
        }
        EXPECT_EQ(changedAt, -1) << "coin went from " << coinsOfTheNewScreen << " to " << changedTo;
        EXPECT_EQ(played->nextMenu(), nullptr) << "the left level built its completion panel";
        EXPECT_EQ(played->reward(), 0);
        EXPECT_EQ(logs.consoleText.find("nextLevel"), std::string::npos) << logs.consoleText;

        if (c.way == WayOut::PauseHome) {
            EXPECT_NE(running<HelloWorld>(), nullptr);
        } else if (c.way == WayOut::BackKey) {
            EXPECT_NE(running<BounchScreen>(), nullptr);
        } else {
            // What the player of the new level sees after one hint.
            LevelScene* again = running<LevelScene>();
            ASSERT_NE(again, nullptr);
            ASSERT_NE(again, played);
            tap(kHintButton);
            EXPECT_EQ(coin, 99989);
            EXPECT_EQ(again->coinsLabel()->getString(), "99989");
            EXPECT_EQ(again->hintsLabel()->getString(), "9998");
        }
    }
}

}  // namespace
