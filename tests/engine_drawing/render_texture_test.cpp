// The render texture as the share button uses it: draw a tree into it and save a PNG that holds
// the picture the right way up, with its alpha, replacing an earlier file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/image_io.h"
#include "engine/core/file_utils.h"
#include "engine/scene/node.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

class RenderTextureTest : public testsupport::HeadlessTest {};

// Reads a PNG back as RGBA, top row first.
Pixels loadPng(const std::string& path) {
    Pixels pixels;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
        return pixels;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
        pixels.values.insert(pixels.values.end(), row, row + rgba->w);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

TEST_F(RenderTextureTest, SavedPngHoldsTheDrawingTheRightWayUpWithAlpha) {
    Node* root = Node::create();
    // Near the top: design y 700 is pixel row 68.
    Sprite* top = Sprite::createWithTexture(textureOf(solidSurface(64, 32, {255, 0, 0, 255})));
    top->setPosition(100, 700);
    // Near the bottom, half transparent.
    Sprite* bottom = Sprite::createWithTexture(textureOf(solidSurface(64, 32, {0, 0, 255, 128})));
    bottom->setPosition(900, 50);
    root->addChild(top);
    root->addChild(bottom);

    RenderTexture* target = RenderTexture::create(1024, 768);
    ASSERT_TRUE(target);
    target->begin();
    root->visit();
    target->end();
    const std::string path = FileUtils::instance().getWritablePath() + "Image_Save.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(target->saveToFile("Image_Save.png"));

    const Pixels png = loadPng(path);
    ASSERT_EQ(png.width, 1024);
    ASSERT_EQ(png.height, 768);
    EXPECT_EQ(png.at(100, 768 - 700), kRed);
    EXPECT_EQ(png.at(100, 700), 0u) << "drawn upside down";
    const std::uint32_t glass = png.at(900, 768 - 50);
    EXPECT_NEAR(int(glass & 0xff), 128, 2) << std::hex << glass;
    EXPECT_GT(int((glass >> 8) & 0xff), 64);  // blue kept (premultiplied or not)
    EXPECT_EQ(png.at(512, 384), 0u) << "background not transparent";
    // No temporary of the write is left beside the file.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_FALSE(FileUtils::isTemporaryOf(entry.path().filename().string(),
                                              std::filesystem::path(path).filename().string()))
            << entry.path();

    // A second capture replaces the first.
    target->beginWithClear(Color4B{0, 255, 0, 255});
    target->end();
    ASSERT_TRUE(target->saveToFile("Image_Save.png"));
    EXPECT_EQ(loadPng(path).at(100, 768 - 700), kGreen);
}

TEST_F(RenderTextureTest, BeginClearsWhatWasDrawnBefore) {
    Sprite* sprite = Sprite::createWithTexture(textureOf(solidSurface(10, 10, {255, 0, 0, 255})));
    sprite->setPosition(20, 20);
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_TRUE(target);
    target->begin();
    sprite->visit();
    target->end();
    target->begin();
    target->end();
    Pixels pixels;
    ASSERT_TRUE(target->readPixels(pixels.values, pixels.width, pixels.height));
    EXPECT_EQ(pixels.inkBox().right, 0);
}

TEST_F(RenderTextureTest, SaveThatCannotBeWrittenSaysWhereAndWhy) {
    RenderTexture* target = RenderTexture::create(32, 32);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->saveToFile("no-such-folder/Image_Save.png"));
    EXPECT_EQ(logs.countDebug("no-such-folder/Image_Save.png"), 1u);

    std::string reason;
    EXPECT_FALSE(savePngAtomically(nullptr, testsupport::temporaryFolder() + "x.png", &reason));
    EXPECT_FALSE(reason.empty());
}

TEST_F(RenderTextureTest, BadSizeGivesNoRenderTexture) {
    EXPECT_EQ(RenderTexture::create(0, 768), nullptr);
    EXPECT_TRUE(logs.hasDebug("render texture: bad size 0 x 768"));
}

}  // namespace
