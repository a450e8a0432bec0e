// The screens' picture lists and their wishes: each screen names exactly the pictures its build
// shows, and each has the pictures of the screen its player opens next decoded ahead, so that the
// build in the frame of the tap only uploads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

using Pictures = std::vector<std::string>;

// Both tests compare a screen's `pictures()` list with what the shared texture cache holds after
// the screen is built, so the fixture pins the sound flags first: the main menu's list and its
// build must see the same state.
class NextScreenTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        // The base set-up runs before the flags are changed, and tear-down works in the reverse
        // order.
        HeadlessTest::SetUp();
        // With the sound off the main menu shows both of its sound pictures.
        music_new = 0;
        soundflag = 0;
    }
    void TearDown() override {
        music_new = 1;
        HeadlessTest::TearDown();
    }

    static TextureCache& cache() { return Director::getInstance()->getTextureCache(); }

    // The screen's layer is looked for only as the scene's first child. A null scene, a scene
    // without children or a first child of another type gives nullptr.
    template <class T>
    static T* layerOf(Scene* scene) {
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }

    // The stage choice can lead to any of the three choosers, so its wish is their lists joined
    // end to end. A picture shared by several choosers may appear more than once, which the users
    // of this list must tolerate.
    static Pictures chooserPictures() {
        Pictures all;
        for (int stage = 1; stage <= 3; ++stage)
            for (const std::string& file : LevelChooser::pictures(stage)) all.push_back(file);
        return all;
    }

};

TEST_F(NextScreenTest, EachScreenNamesThePicturesItsBuildShows) {
    struct Case {
        std::string screen;
        Pictures pictures;
        std::function<Scene*()> build;
    };
    // The lists are read here, after `SetUp` has set the flags, while the builds wait in lambdas:
    // a scene built now would fill the cache before its case begins.
    std::vector<Case> cases = {
        {"splash", SplashActivity::pictures(), [] { return SplashActivity::scene(); }},
        {"main menu", HelloWorld::pictures(), [] { return HelloWorld::scene(); }},
        {"stage choice", BounchScreen::pictures(), [] { return BounchScreen::scene(); }},
        {"chooser 1", LevelChooser::pictures(1), [] { return Level_Screen_1::scene(); }},
        {"chooser 2", LevelChooser::pictures(2), [] { return Level_Screen_2::scene(); }},
        {"chooser 3", LevelChooser::pictures(3), [] { return Level_Screen_3::scene(); }},
    };
    // `n` is captured by value, because the lambda runs after this loop has ended.
    for (int n = 1; n <= kLevelCount; ++n)
        cases.push_back({"level " + std::to_string(n), LevelScene::pictures(n), [n] { return LevelScene::scene(n); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Starting from an empty cache means that whatever is found below was put there by this
        // build, not by the case before it.
        cache().removeAllTextures();
        RefPtr<Scene> scene(c.build());
        ASSERT_TRUE(scene);
        // A list may name a picture twice, but the cache holds it once under its key, so
        // duplicates are folded before the counts are compared.
        const std::set<std::string> named(c.pictures.begin(), c.pictures.end());
        for (const std::string& file : named) EXPECT_NE(cache().getTextureForKey(file), nullptr) << file << " is not shown";
        // With every named picture found above, equal counts prove that the two sets are the same.
        // Were five named and six cached, each lookup would pass and only this line would fail.
        EXPECT_EQ(cache().cachedCount(), named.size()) << "the build shows pictures it does not name";
    }
    // Level numbers run from 1 to `kLevelCount`; one step outside at either end gives an empty
    // list.
    EXPECT_TRUE(LevelScene::pictures(0).empty());
    EXPECT_TRUE(LevelScene::pictures(kLevelCount + 1).empty());
}

// The pictures of the next screen are removed from the disk once they are decoded: the build
// that follows shows them all only if it took them from what was decoded for it.
TEST_F(NextScreenTest, EachScreenHasThePicturesOfTheNextDecodedForItsBuild) {
    struct Case {
        std::string step;
        // Returns an owning pointer, so that the current screen and what it wished for last until
        // the next one is built.
        std::function<RefPtr<Scene>()> before;  // the screen in view, and what leads on from it
        Pictures next;                   // what it has decoded ahead
        std::function<Scene*()> build;
        Pictures shown = {};             // what that build shows; empty: `next`
    };
    // Gives a step that builds level `n` and completes it through `nextscreen()`. Nothing runs
    // until the case's turn, after the director has been reset.
    auto completed = [](int n) {
        return [n] {
            RefPtr<Scene> scene(LevelScene::scene(n));
            layerOf<LevelScene>(scene.get())->nextscreen();
            return scene;
        };
    };
    const std::vector<Case> cases = {
        {"splash to main menu", [] { return RefPtr<Scene>(SplashActivity::scene()); }, HelloWorld::pictures(),
         [] { return HelloWorld::scene(); }},
        {"main menu to stage choice", [] { return RefPtr<Scene>(HelloWorld::scene()); }, BounchScreen::pictures(),
         [] { return BounchScreen::scene(); }},
        {"stage choice to a chooser", [] { return RefPtr<Scene>(BounchScreen::scene()); }, chooserPictures(),
         [] { return Level_Screen_3::scene(); }, LevelChooser::pictures(3)},
        {"stage choice back to the main menu", [] { return RefPtr<Scene>(BounchScreen::scene()); },
         HelloWorld::pictures(), [] { return HelloWorld::scene(); }},
        {"chooser to the level of its first page", [] { return RefPtr<Scene>(Level_Screen_2::scene()); },
         LevelScene::pictures(11), [] { return LevelScene::scene(11); }},
        {"chooser's next page to its level",
         [] {
             // The scene has to be running and have had a frame before it can be tapped. Stage 2
             // opens on level 11, and the tap on the next button moves the wish on to level 12.
             RefPtr<Scene> scene(Level_Screen_2::scene());
             Director::getInstance()->runWithScene(scene.get());
             runFrames(1);
             tap(layerOf<LevelChooser>(scene.get())->nextButton()->getPosition());
             return scene;
         },
         LevelScene::pictures(12), [] { return LevelScene::scene(12); }},
        {"completed level to the next", completed(12), LevelScene::pictures(13), [] { return LevelScene::scene(13); }},
        {"completed level to the main menu of its home button", completed(12), HelloWorld::pictures(),
         [] { return HelloWorld::scene(); }},
        {"last level of a stage to the main menu of its home button", completed(20), HelloWorld::pictures(),
         [] { return HelloWorld::scene(); }},
        {"paused level to the main menu of its home button",
         [] {
             RefPtr<Scene> scene(LevelScene::scene(5));
             layerOf<LevelScene>(scene.get())->pausescreen();
             return scene;
         },
         HelloWorld::pictures(), [] { return HelloWorld::scene(); }},
    };

    namespace fs = std::filesystem;
    FileUtils& files = FileUtils::instance();
    const std::string assets = files.getResourceRoot();
    const std::string copy = testsupport::temporaryFolder() + "assets-copy/";
    // Pictures are deleted below, so the test works on a copy of the assets. A copy left by an
    // earlier run goes first, since `fs::copy` reports an error on files that already exist.
    fs::remove_all(copy);
    fs::copy(assets, copy, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Director::getInstance()->reset();
        // The root must point at the copy before `before()` builds the screen, because a picture
        // decoded ahead from one folder is not used for another.
        files.setResourceRoot(copy);
        const RefPtr<Scene> before = c.before();
        ASSERT_TRUE(before);
        // Waits for the worker, so that no file is removed before it has been read.
        cache().finishPrefetch();
        std::set<std::string> removed;
        for (const std::string& file : c.next)
            if (!cache().getTextureForKey(file) && fs::remove(copy + file)) removed.insert(file);
        EXPECT_FALSE(removed.empty()) << "a case where nothing needs decoding shows nothing";

        // Cleared after the current screen is built, so that the check below sees only what the
        // next build logs.
        logs.clear();
        const RefPtr<Scene> next(c.build());
        ASSERT_TRUE(next);
        // From the stage choice all three choosers are decoded ahead but only the third is built,
        // so that case checks the shorter `shown` list.
        for (const std::string& file : c.shown.empty() ? c.next : c.shown)
            EXPECT_NE(cache().getTextureForKey(file), nullptr) << file;
        EXPECT_FALSE(logs.hasDebug("texture: cannot load")) << "read again from the disk";
        // Later cases need the same files, the main menu's above all. Only those really removed
        // are put back, as `copy_file` fails when its target exists.
        for (const std::string& file : removed) fs::copy_file(assets + file, copy + file);
    }
    files.setResourceRoot(assets);
}

}  // namespace
