// Scene replacement, the fade, pause and the stopped frame loop, on the headless engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/backend/renderer.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "tests/engine_director/probes.h"
#include "tests/support/headless.h"

namespace {

using directortest::Life;
using directortest::ProbeLayer;
using directortest::ProbeScene;
using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::TransitionFade;
using engine::Vec2;

// Shared fixture for the director tests. A request made on the director takes effect inside a
// frame, so the tests alternate between asking and runFrames, then compare the running scene and
// the Life counts.
class SceneReplacement : public testsupport::HeadlessTest {
protected:
    Director* director = Director::getInstance();
    // Members, so that they outlive the scenes that the fixture's tear-down releases.
    Life aLife, bLife, cLife;

    // Runs frames until `scene` runs; returns how many it took (limit + 1 when it never did).
    int framesUntilRunning(const Scene* scene, int limit = 200) {
        // Looks only after a frame has run, so a scene taking over in the very next frame gives 1.
        // With the default limit a scene that never runs gives 201, which fails the upper bounds
        // the callers check.
        for (int frames = 1; frames <= limit; ++frames) {
            runFrames(1);
            if (director->getRunningScene() == scene) return frames;
        }
        return limit + 1;
    }
};

TEST_F(SceneReplacement, TheFirstSceneAndAnAtOnceReplacementTakeOverAtTheNextFrame) {
    RefPtr<Scene> a = ProbeScene::create(&aLife);
    director->runWithScene(a.get());
    // runWithScene only files the request; the scene is entered by the frame that follows.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    runFrames(1);
    ASSERT_EQ(director->getRunningScene(), a.get());
    EXPECT_EQ(aLife.enters, 1);

    // Held by the test, so its actions and timers can still be queried after the scene has ended.
    RefPtr<Node> child = Node::create();
    a->addChild(child.get());
    // Ten seconds is far longer than the frames run here, so the action cannot have finished by
    // itself when the count is later found to be zero.
    child->runAction(engine::MoveTo::create(10.f, Vec2(100, 0)));
    child->schedule([](float) {}, "tick");

    auto* b = ProbeScene::create(&bLife);
    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a.get()) << "nothing changes before the next frame";
    // Input is shut from the request until the new scene has taken over.
    EXPECT_FALSE(director->isInputEnabled());
    runFrames(1);

    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(bLife.enters, 1);
    EXPECT_TRUE(director->isInputEnabled());
    // The old scene ended: out of the tree's life, its nodes' actions and timers gone, and the
    // director's reference given back.
    EXPECT_EQ(aLife.exits, 1);
    EXPECT_EQ(aLife.cleanups, 1);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // The one reference left is the test's own `a`.
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST_F(SceneReplacement, ANullSceneIsRefusedWithALogLine) {
    auto* a = ProbeScene::create(&aLife);
    director->runWithScene(a);
    runFrames(1);
    director->replaceScene(nullptr);
    EXPECT_TRUE(logs.hasDebug("director: replaceScene(null) refused"));
    // A refused request must not leave input shut, as an accepted one does until the next frame.
    EXPECT_TRUE(director->isInputEnabled());
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(aLife.exits, 0);
}

// Both requests are made without a frame between them, so the second replaces the first while it
// is still waiting. The scene of the first request is then freed without ever being entered, while
// the old running scene ends as usual.
TEST_F(SceneReplacement, TheLastRequestOfAFrameWinsAndTheEarlierOneIsFreed) {
    director->runWithScene(ProbeScene::create(&aLife));
    runFrames(1);
    director->replaceScene(ProbeScene::create(&bLife));
    auto* c = ProbeScene::create(&cLife);
    director->replaceScene(c);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_TRUE(aLife.destroyed);
    EXPECT_TRUE(bLife.destroyed);
    EXPECT_EQ(bLife.enters, 0) << "a scene that never ran is not entered";
}

TEST_F(SceneReplacement, AReplacementAskedForByATimerIsDrawnInThatSameFrame) {
    auto* a = ProbeScene::create(&aLife);
    // Held by the test because several frames pass before the timer hands it over; as an
    // autoreleased object alone it would be gone by then.
    RefPtr<Scene> b = ProbeScene::create(&bLife);
    int calls = 0;
    a->schedule([&](float) {
        // Testing for exactly 3 makes the request once, and the frames before it show the first
        // scene running normally.
        if (++calls == 3) director->replaceScene(b.get());
    }, "replace");
    director->runWithScene(a);
    // Stops right after the frame in which the third call came. No further frame runs, so the
    // checks below prove that the replacement happened within that one.
    for (int frame = 0; frame < 10 && calls < 3; ++frame) runFrames(1);
    ASSERT_EQ(calls, 3);
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_TRUE(aLife.destroyed);
}

class FadeTransition : public SceneReplacement {};

TEST_F(FadeTransition, SwapsAfterOneSecondWhileTheNewScenePlaysUnderTheVeil) {
    director->runWithScene(ProbeScene::create(&aLife));
    runFrames(1);

    auto* b = ProbeScene::create(&bLife);
    RefPtr<Node> mover = Node::create();
    b->addChild(mover.get());
    mover->runAction(engine::MoveTo::create(1.f, Vec2(100, 0)));
    // The test keeps its own reference so that it can compare the running scene with the fade, and
    // count the fade's references after the director has dropped it.
    RefPtr<TransitionFade> fade = TransitionFade::create(1.f, b);
    ASSERT_TRUE(fade);
    director->replaceScene(fade.get());
    // This frame makes the fade the running scene and enters the new scene beneath it. The old
    // scene has not been exited yet, so both are live from here on.
    runFrames(1);

    ASSERT_EQ(director->getRunningScene(), fade.get());
    EXPECT_EQ(aLife.exits, 0) << "the old scene keeps running while it fades out";
    EXPECT_EQ(bLife.enters, 1);
    EXPECT_FALSE(director->isInputEnabled());

    float halfwayX = -1;
    int ticks = 0;
    // Counts frames after the one that started the fade; 200 is a cap that keeps a stuck fade from
    // looping forever.
    while (director->getRunningScene() != b && ticks < 200) {
        runFrames(1);
        // Frame 30 is about half of a one-second fade at 60 frames a second, so the mover should
        // be near 50 of its 100 units. The checks ask only that it has started and not arrived.
        if (++ticks == 30) halfwayX = mover->getPositionX();
        if (director->getRunningScene() == fade.get()) {
            ASSERT_FALSE(aLife.destroyed);
        }
    }
    // One second is about 60 frames; one frame either way allows for rounding in the summed time
    // steps.
    EXPECT_GE(ticks, 59);
    EXPECT_LE(ticks, 61);
    EXPECT_GT(halfwayX, 0.f);
    EXPECT_LT(halfwayX, 100.f);
    EXPECT_EQ(mover->getPosition(), Vec2(100, 0)) << "a 1.0 s move of the new scene ends with the fade";

    EXPECT_EQ(aLife.exits, 1);
    EXPECT_EQ(bLife.enters, 1) << "the new scene is not entered a second time";
    EXPECT_EQ(bLife.exits, 0);
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(director->isInputEnabled());
    EXPECT_EQ(fade->getReferenceCount(), 1u) << "the director let go of the finished fade";
    // The fade held the old scene; with the fade gone, so is it.
    fade = nullptr;
    EXPECT_TRUE(aLife.destroyed);
}

TEST_F(FadeTransition, APausedDirectorHoldsTheFade) {
    director->runWithScene(ProbeScene::create(&aLife));
    runFrames(1);
    auto* b = ProbeScene::create(&bLife);
    director->replaceScene(TransitionFade::create(1.f, b));
    // About a third of the fade, so it is well under way when the pause comes.
    runFrames(20);
    director->pause();
    // Two seconds, twice the length of the fade: if paused time counted, the new scene would be
    // running by now.
    runFrames(120);
    EXPECT_NE(director->getRunningScene(), b);
    director->resume();
    // Some 40 of the 60 frames remain after the first 20, and 5 more are allowed as slack. A fade
    // that restarted on resume would need about 60 and fail.
    EXPECT_LE(framesUntilRunning(b), 45);
}

TEST_F(FadeTransition, TheFirstSceneCanFadeInFromNothing) {
    auto* a = ProbeScene::create(&aLife);
    auto* fade = TransitionFade::create(1.f, a);
    ASSERT_TRUE(fade);
    // With nothing running there is no scene to fade out, and the fade must still be created.
    EXPECT_EQ(fade->getOutScene(), nullptr);
    director->runWithScene(fade);
    const int frames = framesUntilRunning(a);
    // The count includes the frame that starts the fade, hence the slightly wider range than the
    // 59 to 61 ticks measured after that frame.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 63);
    EXPECT_EQ(aLife.enters, 1);
}

TEST_F(FadeTransition, ANullOrAlreadyRunningSceneGivesNoFade) {
    auto* a = ProbeScene::create(&aLife);
    EXPECT_EQ(TransitionFade::create(1.f, nullptr), nullptr);
    EXPECT_TRUE(logs.hasDebug("transition:"));
    director->runWithScene(a);
    runFrames(1);
    // Cleared so that the line logged for the null scene cannot satisfy the second check.
    logs.clear();
    EXPECT_EQ(TransitionFade::create(1.f, a), nullptr);
    EXPECT_TRUE(logs.hasDebug("transition:"));
}

// At frame 20 both scenes of the fade have been entered, so dropping the fade must exit and free
// both, although the fade never reached its own end.
TEST_F(FadeTransition, ReplacedMidwayAtOnceEndsBothScenesOfTheFade) {
    director->runWithScene(ProbeScene::create(&aLife));
    runFrames(1);
    director->replaceScene(TransitionFade::create(1.f, ProbeScene::create(&bLife)));
    runFrames(20);
    auto* c = ProbeScene::create(&cLife);
    director->replaceScene(c);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), c);
    for (const Life* life : {&aLife, &bLife}) {
        EXPECT_EQ(life->enters, 1);
        EXPECT_EQ(life->exits, 1);
        // Entering and exiting must happen exactly once, but for cleanup only a lower bound is
        // required.
        EXPECT_GE(life->cleanups, 1);
        EXPECT_TRUE(life->destroyed);
    }
}

TEST_F(FadeTransition, AFadeOverAFadeEndsTheFirstOnesScenesWhenItFinishes) {
    director->runWithScene(ProbeScene::create(&aLife));
    runFrames(1);
    director->replaceScene(TransitionFade::create(1.f, ProbeScene::create(&bLife)));
    // Leaves the first fade unfinished, so the second fade has a running fade as its old scene,
    // with two entered scenes inside it.
    runFrames(20);
    auto* c = ProbeScene::create(&cLife);
    director->replaceScene(TransitionFade::create(1.f, c));
    // The first fade would have ended 40 frames later; only the second one decides.
    EXPECT_GE(framesUntilRunning(c), 60);
    EXPECT_EQ(cLife.enters, 1);
    for (const Life* life : {&aLife, &bLife}) {
        EXPECT_EQ(life->exits, 1);
        EXPECT_TRUE(life->destroyed);
    }
}

// The fade's picture: the old scene darkening to black over the first half, the new one
// brightening out of black over the second.
class FadeDrawing : public SceneReplacement {
protected:
    // Builds a scene of one flat colour. The 8 × 8 texture scaled by 128 and 96 becomes 1024 ×
    // 768, and centred on (512, 384) it covers the whole design area.
    static Scene* filledScene(engine::Color4B color) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        engine::Texture* texture = engine::Texture::createWithSurface(surface, "fill");
        SDL_FreeSurface(surface);
        auto* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(512, 384);
        sprite->setScale(128, 96);
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        return scene;
    }

    // Reads the target back and picks the middle pixel. On a 1024 × 768 target that is index 384 *
    // 1024 + 512 = 393728. A failed read is reported by the expectation, and an empty buffer gives
    // 0 instead of an out-of-range access.
    static std::uint32_t centrePixel() {
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(testsupport::headlessRenderer().readPixels(pixels, width, height));
        if (pixels.empty()) return 0;
        return pixels[std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2)];
    }
};

TEST_F(FadeDrawing, TheOldSceneDarkensAndTheNewOneBrightens) {
    director->runWithScene(filledScene({255, 255, 255, 255}));
    runFrames(1);
    EXPECT_EQ(centrePixel(), 0xffffffffu);
    director->replaceScene(TransitionFade::create(1.f, filledScene({255, 0, 0, 255})));

    // Frames after the request, and the colour then at the centre (0xRRGGBBAA, each channel
    // within one frame's step of the veil).
    struct Sample {
        int frame;
        std::uint32_t colour;
    };
    const Sample samples[] = {
        {1, 0xffffffff},   // the fade starts on the old scene, unveiled
        {17, 0x808080ff},  // a quarter: the veil half dark
        {32, 0x000000ff},  // halfway: black
        {47, 0x800000ff},  // three quarters: the new scene half veiled
        {63, 0xff0000ff},  // over: the new scene alone
    };
    int frame = 0;
    for (const Sample& sample : samples) {
        // The sample frames are absolute, so only the difference is run: 1, 16, 15, 15 and 16
        // frames.
        runFrames(sample.frame - frame);
        frame = sample.frame;
        const std::uint32_t pixel = centrePixel();
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", pixel " << std::hex << pixel);
        // Takes red, green and blue from 0xRRGGBBAA and leaves alpha out. For 0x800000ff, shift 24
        // gives 0x80, which is 128.
        for (int shift : {24, 16, 8}) {
            const int got = int((pixel >> shift) & 0xff), want = int((sample.colour >> shift) & 0xff);
            // The veil goes from clear to black in about 30 frames, so one frame changes a full
            // channel by about 255 / 30 = 8.5. A tolerance of 12 covers that step and some
            // rounding.
            EXPECT_NEAR(got, want, 12);
        }
    }
}

class PausedDirector : public SceneReplacement {};

TEST_F(PausedDirector, NothingAdvancesButInputArrivesAndTheSceneIsDrawnFourTimesASecond) {
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    auto* layer = ProbeLayer::create("layer", &journal);
    scene->addChild(layer);
    RefPtr<Node> mover = Node::create();
    scene->addChild(mover.get());
    // Two seconds, so the move is still unfinished after the 10 frames before the pause and the 2
    // after it.
    mover->runAction(engine::MoveTo::create(2.f, Vec2(120, 0)));
    int timerCalls = 0;
    mover->schedule([&](float) { ++timerCalls; }, "count");
    director->runWithScene(scene);
    runFrames(10);

    const Vec2 position = mover->getPosition();
    const int calls = timerCalls;
    const auto drawn = director->getDrawnFrames();
    const double playTime = director->getPlayTime();
    // Guards against an empty proof: the mover and the timer must have been advancing before the
    // pause for their standstill to mean anything.
    ASSERT_GT(position.x, 0.f);
    ASSERT_GT(calls, 0);

    director->pause();
    runFrames(45);
    EXPECT_EQ(mover->getPosition(), position);
    EXPECT_EQ(timerCalls, calls);
    // 45 frames at one drawing in 15 make 3.
    EXPECT_EQ(director->getDrawnFrames(), drawn + 3) << "every 15th frame";
    EXPECT_EQ(director->getPlayTime(), playTime);

    tap(Vec2(100, 100));
    backKey();
    // The layer was created in the default all-at-once mode, so the tap shows up as "began" and
    // "ended" rather than "took" and "own-ended".
    EXPECT_EQ(journal, (std::vector<std::string>{"layer began 0", "layer ended 0", "layer back"}));

    director->resume();
    runFrames(2);
    EXPECT_GT(mover->getPositionX(), position.x);
    EXPECT_GT(timerCalls, calls);
    // Three drawings while paused plus one for each of the two frames after resuming; the tap and
    // the back key added none.
    EXPECT_EQ(director->getDrawnFrames(), drawn + 5);
}

// Stopping goes further than pausing: here neither the total nor the drawn frame count moves, yet
// each run of the loop must still serve the queue and the autorelease pool.
TEST_F(PausedDirector, AStoppedLoopOnlyRunsQueuedWorkAndFreesTheFramesGarbage) {
    RefPtr<Node> mover = Node::create();
    Scene* scene = Scene::create();
    scene->addChild(mover.get());
    mover->runAction(engine::MoveTo::create(1.f, Vec2(60, 0)));
    director->runWithScene(scene);
    runFrames(2);
    const Vec2 position = mover->getPosition();
    const auto frames = director->getTotalFrames();
    const auto drawn = director->getDrawnFrames();

    director->stopAnimation();
    bool ran = false;
    engine::runOnDrawingThread([&] { ran = true; });
    // The result is dropped on purpose. Only the autorelease pool owns this scene, so its
    // destruction shows that the pool was drained while the loop was stopped.
    ProbeScene::create(&cLife);
    runFrames(5);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(cLife.destroyed);
    EXPECT_EQ(mover->getPosition(), position);
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_EQ(director->getDrawnFrames(), drawn);

    director->startAnimation();
    runFrames(1);
    EXPECT_GT(mover->getPositionX(), position.x);
}

// Puts the director in as many unusual states as possible at once: a waiting replacement, paused,
// stopped, and with queued work. A single reset must then bring back the defaults.
TEST_F(SceneReplacement, ResetEndsTheRun) {
    auto* a = ProbeScene::create(&aLife);
    RefPtr<Node> mover = Node::create();
    a->addChild(mover.get());
    mover->runAction(engine::MoveTo::create(1.f, Vec2(60, 0)));
    mover->schedule([](float) {}, "tick");
    director->runWithScene(a);
    runFrames(1);
    director->replaceScene(ProbeScene::create(&bLife));
    director->pause();
    director->stopAnimation();
    // Drops the pool's references first, so that the scenes are kept alive by the director alone
    // and the destroyed flags show what reset itself lets go.
    engine::AutoreleasePool::instance().drain();
    bool queuedRan = false;
    engine::runOnDrawingThread([&] { queuedRan = true; });

    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(aLife.destroyed);
    EXPECT_EQ(aLife.exits, 1);
    EXPECT_TRUE(bLife.destroyed);
    EXPECT_EQ(director->getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director->getScheduler().timerCount(), 0u);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_TRUE(director->isInputEnabled());
    // Queued work runs only when a frame does, so one frame is needed to show that the closure is
    // really gone.
    runFrames(1);
    EXPECT_FALSE(queuedRan) << "work queued before the reset is dropped";
}

}  // namespace
