// Pictures live as long as a screen in view shows them: a scene replacement frees what only the
// replaced scene used, and keeps what the new one shares with it.
#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class TextureLifetimeTest : public testsupport::HeadlessTest {};

// The sprites are made before the caller hands the scene to the director, so while a replacement
// is being built the running scene still holds its pictures and a shared one is found in the
// cache.
Scene* sceneShowing(std::initializer_list<const char*> files) {
    Scene* scene = Scene::create();
    for (const char* file : files) scene->addChild(Sprite::create(file));
    return scene;
}

TEST_F(TextureLifetimeTest, AReplacedScenesOwnPicturesAreFreedAndSharedOnesKept) {
    auto* director = Director::getInstance();
    TextureCache& cache = director->getTextureCache();
    director->runWithScene(sceneShowing({"Level_1_BG_Ipad.jpg", "Glove_Level_1_Ipad.png", "my_score_ipad.png"}));
    runFrames(1);
    ASSERT_NE(cache.getTextureForKey("Level_1_BG_Ipad.jpg"), nullptr);
    Texture* shared = cache.getTextureForKey("my_score_ipad.png");
    ASSERT_NE(shared, nullptr);

    director->replaceScene(sceneShowing({"Level_2_BG_Ipad.jpg", "my_score_ipad.png"}));
    // A replacement waits for the next frame, so the old scene's pictures can be checked for only
    // after one has run.
    runFrames(1);
    EXPECT_EQ(cache.getTextureForKey("Level_1_BG_Ipad.jpg"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("Glove_Level_1_Ipad.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("my_score_ipad.png"), shared);  // not loaded again
    // The two are the new background and the shared score picture.
    EXPECT_EQ(cache.cachedCount(), 2u);
}

TEST_F(TextureLifetimeTest, ManyReplacementsKeepTheLiveTexturesBounded) {
    auto* director = Director::getInstance();
    director->runWithScene(sceneShowing({"Level_1_BG_Ipad.jpg", "Glove_Level_1_Ipad.png"}));
    runFrames(1);
    const std::size_t live = Texture::liveCount();
    for (int level = 2; level <= 30; ++level) {
        const std::string background = "Level_" + std::to_string(level) + "_BG_Ipad.jpg";
        director->replaceScene(sceneShowing({background.c_str(), "Glove_Level_1_Ipad.png"}));
        runFrames(1);
        // The baseline is one background and the glove, plus whatever else was live at the time.
        // Checking after each of the 29 replacements names the first level that leaves a picture
        // behind.
        EXPECT_LE(Texture::liveCount(), live) << "after level " << level;
    }
}

}  // namespace
