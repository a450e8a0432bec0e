// The splash screen: the play box answers on touch end, the music, the change to the main menu.
#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "shell/game_state.h"
#include "tests/menus/menu_fixture.h"

namespace {

using engine::Vec2;
using menutest::Kind;

class SplashTest : public menutest::MenuTest {};

TEST_F(SplashTest, BuildPlacesThePictureAndThePlayButton) {
    SplashActivity* splash = start<SplashActivity>(SplashActivity::scene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->splashSprite()->getPosition(), Vec2(512, 384));
    EXPECT_EQ(pictureOf(splash->splashSprite()), "splash_plundar_landscape.png");
    EXPECT_EQ(splash->playSprite()->getPosition(), Vec2(538, 203));
    EXPECT_EQ(pictureOf(splash->playSprite()), "play_portrait.png");
    for (engine::Sprite* sprite : {splash->splashSprite(), splash->playSprite()}) {
        EXPECT_EQ(sprite->getLocalZOrder(), 0);
        EXPECT_EQ(sprite->getScaleX(), 1.f);
        EXPECT_EQ(sprite->getScaleY(), 1.f);
    }
    // No timer: it waits for the player.
    runSeconds(10);
    // Compares with the very layer built at the start, so a change to any other screen in those
    // ten seconds fails the test.
    EXPECT_EQ(layerOf<SplashActivity>(running()), splash);
}

// Only where the touch ends counts.
TEST_F(SplashTest, PlayAnswersWhenTheTouchEndsOnIt) {
    const Vec2 play(538, 203), beside(100, 600);
    struct Case {
        const char* name;
        Vec2 begin, end;
        bool opens;
    };
    // The two mixed cases carry the proof: a button that judged the start of the touch would pass
    // the first and last case but fail these.
    const Case cases[] = {
        {"on and on", play, play, true},
        {"beside, then on", beside, play, true},
        {"on, then beside", play, beside, false},
        {"beside and beside", beside, beside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Director, sounds and log start anew for each case, because the counts below are exact
        // and would otherwise add up over the loop.
        engine::Director::getInstance()->reset();
        engine::AudioEngine::instance().reset();
        logs.clear();
        SplashActivity* splash = start<SplashActivity>(SplashActivity::scene());
        ASSERT_NE(splash, nullptr);

        touchBegin(c.begin);
        // The halfway point differs from both ends in the mixed cases: from (538, 203) to (100,
        // 600) it is (319, 401.5). A layer that kept the last move instead of the end would fail
        // the touchPoint check.
        touchMove((c.begin + c.end) * 0.5f);
        touchEnd(c.end);
        EXPECT_EQ(splash->touchPoint(), c.end);
        EXPECT_EQ(logs.countDebug("method called"), c.opens ? 1u : 0u);
        // The touch is logged whether or not it hits the button. For an end at (538, 203) the
        // expected text is "ccp(POSX*538,POSY*203)".
        EXPECT_EQ(logs.countDebug(engine::formatString("ccp(POSX*%2.0f,POSY*%2.0f)", double(c.end.x),
                                                       double(c.end.y))),
                  1u);
        EXPECT_EQ(audioEvents(Kind::PlayMusic).size(), c.opens ? 1u : 0u);

        runFrames(1);
        // The main menu takes over at once, without a fade.
        EXPECT_EQ(runningFade(), nullptr);
        // The two checks are opposites, so exactly one of the two screens must be there after the
        // frame.
        EXPECT_EQ(layerOf<HelloWorld>(running()) != nullptr, c.opens);
        EXPECT_EQ(layerOf<SplashActivity>(running()) != nullptr, !c.opens);
    }
}

TEST_F(SplashTest, MusicLoopsAtTenWhateverTheSoundSettings) {
    // All four combinations of the two switches, each set before the scene is built so that the
    // build and the tap both see them.
    const int settings[][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const auto& [flag, music] : settings) {
        SCOPED_TRACE(testing::Message() << "soundflag " << flag << ", music_new " << music);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::instance().reset();
        soundflag = flag;
        music_new = music;
        start<SplashActivity>(SplashActivity::scene());
        tap(Vec2(538, 203));

        const auto& events = engine::AudioEngine::instance().events();
        // Stops the test before events[0] and events[1] are read from a list that is too short.
        // Later events are allowed; only the first two and their order are fixed.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].kind, Kind::PlayMusic);
        EXPECT_EQ(events[0].file, "Mainscreen.mp3");
        EXPECT_TRUE(events[0].loop);
        EXPECT_EQ(events[1].kind, Kind::MusicVolume);
        EXPECT_EQ(events[1].value, kVolumeUp);
        EXPECT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), kVolumeUp);
    }
}

TEST_F(SplashTest, BackKeyGoesToTheJavaSide) {
    start<SplashActivity>(SplashActivity::scene());
    backKey();
    EXPECT_EQ(logs.countDebug("Open Web View......"), 1u);
    EXPECT_EQ(logs.countDebug("Back Key Click"), 1u);
    runFrames(1);
    // The key is answered by log lines alone, so a frame later the splash must still be the
    // running screen.
    EXPECT_NE(layerOf<SplashActivity>(running()), nullptr);
}

}  // namespace
