// TextureCache::prefetch: a picture decoded ahead on the worker is the picture addImage would
// have loaded, a broken one fails the same way at the same moment, a new wish drops what the last
// one decoded for nothing, and a font looked up ahead is the one looked up in place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/backend/fonts.h"
#include "engine/backend/image_io.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class PrefetchTest : public testsupport::HeadlessTest {
protected:
    static TextureCache& cache() { return Director::getInstance()->getTextureCache(); }

    // The texture drawn alone in the middle of the view, as pixels.
    static std::vector<std::uint32_t> drawn(Texture* texture) {
        Renderer& renderer = testsupport::headlessRenderer();
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(512, 384);
        renderer.clear({0, 0, 0, 255});
        sprite->visit();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        renderer.readPixels(pixels, width, height);
        return pixels;
    }

    static std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = testsupport::temporaryFolder() + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
};

TEST_F(PrefetchTest, APictureDecodedAheadIsThePictureLoadedInPlace) {
    // The kinds of picture the game has: opaque and transparent PNGs, JPEGs, small and full-screen.
    for (const char* name : {"levelselection-bg.png", "play area frame_ipad.png", "Level_1_BG_Ipad.jpg",
                             "Glove_Level_1_Ipad.png"}) {
        SCOPED_TRACE(name);
        Texture* loaded = cache().addImage(name);
        ASSERT_NE(loaded, nullptr);
        const std::vector<std::uint32_t> expected = drawn(loaded);
        const bool alpha = loaded->hasAlpha();
        const Size size = loaded->getContentSize();
        cache().removeAllTextures();
        AutoreleasePool::instance().drain();

        cache().prefetch({name});
        cache().finishPrefetch();
        EXPECT_EQ(cache().prefetchedCount(), 1u);
        Texture* prefetched = cache().addImage(name);
        ASSERT_NE(prefetched, nullptr);
        EXPECT_EQ(cache().prefetchedCount(), 0u) << "taken";
        EXPECT_EQ(prefetched->getContentSize(), size);
        EXPECT_EQ(prefetched->hasAlpha(), alpha);
        EXPECT_TRUE(drawn(prefetched) == expected) << "the pixels differ";
        cache().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
}

// A picture reaches its upload in the format SDL's upload would turn it into, decoded ahead or in
// place, so that the upload only copies it: SDL's own conversion there is the slower one.
TEST_F(PrefetchTest, APictureArrivesInTheFormatItsUploadWouldMakeOfIt) {
    SDL_Renderer* renderer = testsupport::headlessRenderer().sdl();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    const std::vector<std::uint32_t> formats(info.texture_formats, info.texture_formats + info.num_texture_formats);
    auto formatOf = [](SDL_Texture* texture) {
        std::uint32_t format = 0;
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
        return std::string(SDL_GetPixelFormatName(format));
    };
    // An opaque PNG, a transparent one, a JPEG.
    for (const char* name : {"levelselection-bg.png", "play area frame_ipad.png", "Level_1_BG_Ipad.jpg"}) {
        SCOPED_TRACE(name);
        std::string error;
        SDL_Surface* decoded = loadImage(FileUtils::instance().fullPathForFilename(name), &error);
        ASSERT_NE(decoded, nullptr) << error;
        SDL_Texture* plain = SDL_CreateTextureFromSurface(renderer, decoded);
        const std::string expected = formatOf(plain);
        SDL_DestroyTexture(plain);
        SDL_Surface* converted = convertForUpload(decoded, formats);
        EXPECT_EQ(SDL_GetPixelFormatName(converted->format->format), expected);
        // In a format of the renderer's, it is handed on as it is.
        EXPECT_EQ(convertForUpload(converted, formats), converted);
        SDL_FreeSurface(converted);
        for (const bool ahead : {false, true}) {
            if (ahead) {
                cache().prefetch({name});
                cache().finishPrefetch();
            }
            Texture* texture = cache().addImage(name);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(formatOf(texture->sdlTexture()), expected) << (ahead ? "decoded ahead" : "decoded in place");
            cache().removeAllTextures();
            AutoreleasePool::instance().drain();
        }
    }
}

// Taken at once, all but the first are still to be decoded: each is uploaded into a texture made
// ahead from its header, and shows as it does when loaded in place.
TEST_F(PrefetchTest, APictureTakenBeforeItIsDecodedIsThePictureLoadedInPlace) {
    const std::vector<std::string> names = {"splash_plundar_landscape.png", "play area frame_ipad.png",
                                            "play_portrait.png", "l2_1.png", "particle.png"};
    std::vector<std::vector<std::uint32_t>> expected;
    for (const std::string& name : names) {
        Texture* loaded = cache().addImage(name);
        ASSERT_NE(loaded, nullptr) << name;
        expected.push_back(drawn(loaded));
    }
    cache().removeAllTextures();
    AutoreleasePool::instance().drain();

    cache().prefetch(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Texture* taken = cache().addImage(names[i]);
        ASSERT_NE(taken, nullptr);
        EXPECT_TRUE(drawn(taken) == expected[i]) << "the pixels differ";
    }
}

TEST_F(PrefetchTest, PicturesTakenWhileTheWorkerStillDecodesThemArriveWhole) {
    std::vector<std::string> names;
    for (int level = 1; level <= 12; ++level)
        names.push_back("Level_" + std::to_string(level) + "_BG_Ipad.jpg");
    // Taken at once: the first is being decoded, the rest wait in the queue and are decoded here.
    cache().prefetch(names);
    for (const std::string& name : names) {
        Texture* texture = cache().addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getContentSize(), Size(1024, 768)) << name;
    }
    EXPECT_EQ(cache().prefetchedCount(), 0u);
}

TEST_F(PrefetchTest, APictureThatCannotBeLoadedFailsAsItWouldWithout) {
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", testsupport::temporaryFolder() + "no_such_picture.png"},
        {"empty", writeFile("prefetch_empty.png", "")},
        {"not a picture", writeFile("prefetch_corrupt.png", "\x89PNG\r\n\x1a\n and then nothing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        EXPECT_EQ(cache().addImage(c.path), nullptr);
        ASSERT_EQ(logs.countDebug(c.path), 1u);
        const std::string inPlace = logs.debugLines.back();
        cache().removeAllTextures();

        logs.clear();
        cache().prefetch({c.path});
        cache().finishPrefetch();
        EXPECT_EQ(logs.countDebug(c.path), 0u) << "logged before any build asked for it";
        EXPECT_EQ(cache().addImage(c.path), nullptr);
        ASSERT_EQ(logs.countDebug(c.path), 1u);
        EXPECT_EQ(logs.debugLines.back(), inPlace);
        // Known to fail now: not tried again, not even ahead.
        cache().prefetch({c.path});
        EXPECT_EQ(cache().prefetchedCount(), 0u);
        EXPECT_EQ(cache().addImage(c.path), nullptr);
        EXPECT_EQ(logs.countDebug(c.path), 1u);
        cache().removeAllTextures();
    }
}

TEST_F(PrefetchTest, ANewWishDropsWhatTheLastDecodedForNothing) {
    const std::string a = "l2_1.png", b = "l2_2.png", c = "l2_3.png";
    cache().prefetch({a, b});
    cache().finishPrefetch();
    EXPECT_EQ(cache().prefetchedCount(), 2u);
    cache().prefetch({b, c});  // a goes, b stays decoded, c is added
    EXPECT_EQ(cache().prefetchedCount(), 2u);
    ASSERT_NE(cache().addImage(b), nullptr);
    EXPECT_EQ(cache().prefetchedCount(), 1u);
    // What is cached is not decoded again.
    cache().prefetch({b, c});
    EXPECT_EQ(cache().prefetchedCount(), 1u);
    cache().removeAllTextures();
    EXPECT_EQ(cache().prefetchedCount(), 0u);
}

TEST_F(PrefetchTest, ACachedPictureStaysWhileItIsWishedFor) {
    auto* director = Director::getInstance();
    const std::string shared = "levelselection-bg.png";
    Scene* showing = Scene::create();
    showing->addChild(Sprite::create(shared));
    director->runWithScene(showing);
    runFrames(1);
    // The next screen but one shows it again: the screen between must not let it go.
    cache().prefetch({shared});
    director->replaceScene(Scene::create());
    runFrames(1);
    EXPECT_NE(cache().getTextureForKey(shared), nullptr);

    cache().prefetch({});
    director->replaceScene(Scene::create());
    runFrames(1);
    EXPECT_EQ(cache().getTextureForKey(shared), nullptr);
}

TEST_F(PrefetchTest, APictureWishedForFromAnotherFolderIsLoadedFromTheFolderOfNow) {
    FileUtils& files = FileUtils::instance();
    const std::string assets = files.getResourceRoot();
    cache().prefetch({"Glove_Level_1_Ipad.png"});
    cache().finishPrefetch();
    files.setResourceRoot(testsupport::temporaryFolder());  // where there is no such picture
    logs.clear();
    EXPECT_EQ(cache().addImage("Glove_Level_1_Ipad.png"), nullptr);
    files.setResourceRoot(assets);
    EXPECT_EQ(logs.countDebug(testsupport::temporaryFolder() + "Glove_Level_1_Ipad.png"), 1u);
}

TEST_F(PrefetchTest, AFontLookedUpAheadIsTheOneLookedUpInPlace) {
    closeAllFonts();
    const std::string inPlace = resolveFontFile("Arial");
    ASSERT_FALSE(inPlace.empty());
    closeAllFonts();
    prefetchFontFile("Arial");
    EXPECT_EQ(resolveFontFile("Arial"), inPlace);
    // Asked for twice, or for a name that is no family, it changes nothing.
    prefetchFontFile("Arial");
    prefetchFontFile("");
    EXPECT_EQ(resolveFontFile("Arial"), inPlace);
    closeAllFonts();
}

}  // namespace
