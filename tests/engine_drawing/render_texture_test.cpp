// The render texture as the share button uses it: draw a tree into it and save a PNG that holds
// the picture the right way up, with its alpha, replacing an earlier file; the same save with its
// encoding and write on the worker thread, ending on the drawing thread; the encoder itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "engine/backend/image_io.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/core/file_utils.h"
#include "engine/core/worker_thread.h"
#include "engine/scene/node.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"
#include "tests/support/pixels.h"

using namespace engine;
using namespace drawingtest;

namespace {

class RenderTextureTest : public testsupport::HeadlessTest {};

// Reads a PNG back as RGBA, top row first.
Pixels loadPng(const std::string& path) {
    testsupport::Pixels read = testsupport::readPng(path);
    if (read.empty()) ADD_FAILURE() << "cannot read " << path;
    Pixels pixels;
    pixels.width = read.width;
    pixels.height = read.height;
    pixels.values = std::move(read.values);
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

// Every pixel and its alpha come back from the PNG as they went in, from each byte order a
// surface may come in (read back from a target, or anything else, which is converted first).
TEST_F(RenderTextureTest, EncodedPngDecodesToThePixelsItWasGiven) {
    // An odd width, so that rows are not a multiple of a word; alpha from clear to opaque.
    constexpr int kWidth = 7, kHeight = 5;
    auto colourAt = [](int x, int y) {
        return Color4B{std::uint8_t(x * 36), std::uint8_t(y * 60), std::uint8_t(255 - x * 30),
                       std::uint8_t(x == 0 ? 0 : x == 1 ? 128 : 40 * x)};
    };
    struct Case {
        const char* what;
        std::uint32_t format;
        bool keepsAlpha;
    };
    for (const Case& c : {Case{"RGBA bytes", SDL_PIXELFORMAT_RGBA32, true},
                          Case{"BGRA bytes, as a target reads back", SDL_PIXELFORMAT_BGRA32, true},
                          Case{"packed RGBA", SDL_PIXELFORMAT_RGBA8888, true},
                          Case{"RGB without alpha", SDL_PIXELFORMAT_RGB24, false}}) {
        SCOPED_TRACE(c.what);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, c.format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Color4B colour = colourAt(x, y);
                const Uint32 value = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a);
                std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                                x * surface->format->BytesPerPixel,
                            &value, surface->format->BytesPerPixel);
            }
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(encodePng(surface, png, &error)) << error;
        SDL_FreeSurface(surface);
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], 6) << "not RGB with alpha";
        static constexpr std::uint8_t kEnd[] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        EXPECT_TRUE(std::equal(std::begin(kEnd), std::end(kEnd), png.end() - 8)) << "no end chunk";

        const std::string path = testsupport::temporaryFolder() + "encoded.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    std::streamsize(png.size()));
        const Pixels decoded = loadPng(path);
        ASSERT_EQ(decoded.width, kWidth);
        ASSERT_EQ(decoded.height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Color4B colour = colourAt(x, y);
                const std::uint32_t expected = (std::uint32_t(colour.r) << 24) | (std::uint32_t(colour.g) << 16) |
                                               (std::uint32_t(colour.b) << 8) | (c.keepsAlpha ? colour.a : 255u);
                EXPECT_EQ(decoded.at(x, y), expected) << std::hex << "at " << x << ", " << y;
            }
    }
}

// What a background save's ending saw, and on which thread.
struct Ending {
    std::optional<bool> saved;
    int calls = 0;
    std::thread::id thread;
    std::function<void(bool)> callback() {
        return [this](bool ok) {
            saved = ok;
            ++calls;
            thread = std::this_thread::get_id();
        };
    }
};

// The pixels are read in the call: what is drawn afterwards, or the render texture going, does
// not reach the file. The ending runs on the drawing thread only, once, after the file is whole.
TEST_F(RenderTextureTest, BackgroundSaveWritesWhatWasDrawnAndEndsOnTheDrawingThread) {
    const std::string path = FileUtils::instance().getWritablePath() + "Image_Save.png";
    std::filesystem::remove(path);
    Ending ending;
    std::shared_ptr<BackgroundSave> save;
    {
        RenderTexture* target = RenderTexture::create(1024, 768);
        ASSERT_TRUE(target);
        target->beginWithClear(Color4B{255, 0, 0, 255});
        target->end();
        save = target->saveToFileInBackground("Image_Save.png", ending.callback());
        ASSERT_NE(save, nullptr);
        target->beginWithClear(Color4B{0, 255, 0, 255});
        target->end();
        AutoreleasePool::instance().drain();
    }
    WorkerThread::shared().waitUntilIdle();
    EXPECT_EQ(ending.calls, 0) << "ended off the drawing thread, or before a frame";
    EXPECT_FALSE(save->finished());
    DrawingThreadQueue::instance().runPending();
    EXPECT_EQ(ending.calls, 1);
    EXPECT_EQ(ending.saved, true);
    EXPECT_EQ(ending.thread, std::this_thread::get_id());
    EXPECT_TRUE(save->finished());
    save->finishNow();
    EXPECT_EQ(ending.calls, 1);

    const Pixels png = loadPng(path);
    ASSERT_EQ(png.width, 1024);
    ASSERT_EQ(png.height, 768);
    EXPECT_EQ(png.at(0, 0), kRed);
    EXPECT_EQ(png.at(1023, 767), kRed);
}

// finishNow() waits for a write still going on (a slow disk) and ends the save there; the ending
// the worker posted then does nothing. A write that fails ends as saveToFile would: false, and
// one line naming the file and the reason.
TEST_F(RenderTextureTest, BackgroundSaveFinishedNowWaitsForItsWrite) {
    struct Case {
        const char* what;
        const char* fileName;
        bool saved;
    };
    for (const Case& c : {Case{"a slow write", "Image_Save.png", true},
                          Case{"a write that fails", "no-such-folder/Image_Save.png", false}}) {
        SCOPED_TRACE(c.what);
        logs.clear();
        RenderTexture* target = RenderTexture::create(64, 64);
        ASSERT_TRUE(target);
        testsupport::WorkerGate slowDisk;
        Ending ending;
        const std::shared_ptr<BackgroundSave> save = target->saveToFileInBackground(c.fileName, ending.callback());
        slowDisk.openAfter(std::chrono::milliseconds(50));
        save->finishNow();
        EXPECT_EQ(ending.calls, 1);
        EXPECT_EQ(ending.saved, c.saved);
        EXPECT_EQ(FileUtils::fileExists(FileUtils::instance().getWritablePath() + c.fileName), c.saved);
        EXPECT_EQ(logs.countDebug(std::string("cannot save '") + FileUtils::instance().getWritablePath() + c.fileName +
                                  "': cannot create"),
                  c.saved ? 0u : 1u);
        WorkerThread::shared().waitUntilIdle();
        DrawingThreadQueue::instance().runPending();
        EXPECT_EQ(ending.calls, 1);
    }
}

}  // namespace
