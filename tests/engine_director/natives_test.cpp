// The renderer's natives, called by the Java side in a real JVM: frames, touches, keys, the life
// cycle and surface changes reach the engine, and nothing thrown on our side reaches Java.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/director/gl_view.h"
#include "engine/scene/scene.h"
#include "tests/engine_director/probes.h"
#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using directortest::ProbeLayer;
using engine::Director;
using testsupport::JavaSide;
using Journal = std::vector<std::string>;

// JNI looks classes up by this form of the name, with slashes in place of dots.
constexpr const char* kRenderer = "org/tavrik/lib/TavrikRenderer";

// Stands in for the game's application: it counts the life cycle calls, and launchResult decides
// what run() returns, 0 for a launch that succeeds and 1 for one that fails.
class CountingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return launchResult; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    bool launchResult = true;
    int backgrounds = 0;
    int foregrounds = 0;
};

class RendererNatives : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A fatal failure in SetUp() makes gtest skip the test's body, so no test goes on without
        // a JVM or with layer still null.
        ASSERT_TRUE(JavaSide::start()) << JavaSide::error();
        // Drops the calls recorded so far, so that a test which compares the list sees its own
        // calls alone.
        JavaSide::drainCalls();
        engine::Scene* scene = engine::Scene::create();
        layer = ProbeLayer::create("layer", &journal);
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }

    Journal journal;
    ProbeLayer* layer = nullptr;
};

TEST_F(RendererNatives, FramesTouchesAndTheBackKeyReachTheRunningScene) {
    const auto frames = Director::getInstance()->getTotalFrames();
    ASSERT_TRUE(JavaSide::drawFrame()) << JavaSide::error();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);

    ASSERT_TRUE(JavaSide::touchDown(7, 100, 700));
    // The frame is 1024 × 768 here, so x stays 100 and y becomes 768 - 700 = 68.
    EXPECT_EQ(layer->lastLocation, engine::Vec2(100, 68)) << "view pixels turned into design points";
    ASSERT_TRUE(JavaSide::touchMove(7, 110, 700));
    ASSERT_TRUE(JavaSide::touchUp(7, 120, 700));
    ASSERT_TRUE(JavaSide::touchDown(8, 5, 5));
    ASSERT_TRUE(JavaSide::touchCancel(8, 5, 5));
    bool taken = false;
    ASSERT_TRUE(JavaSide::backKey(&taken));
    EXPECT_TRUE(taken);
    // Starts as true, the opposite of what is expected, so the check passes only if the native's
    // answer is really stored.
    bool menuKeyTaken = true;
    ASSERT_TRUE(JavaSide::callStaticBoolean(kRenderer, "nativeKeyDown", "(I)Z",
                                            {testsupport::intArgument(82)}, menuKeyTaken));
    EXPECT_FALSE(menuKeyTaken) << "only the back key is the game's";
    EXPECT_EQ(journal, (Journal{"layer began 7", "layer moved 7", "layer ended 7", "layer began 8",
                                "layer cancelled 8", "layer back"}));
}

TEST_F(RendererNatives, TouchArraysThatDoNotLineUpAreRefused) {
    JNIEnv* env = JavaSide::env();
    ASSERT_TRUE(env);
    // Touch 1 is under way before the bad events, so a move or a cancel that got through would
    // show up in the journal.
    ASSERT_TRUE(JavaSide::touchDown(1, 10, 10));
    jintArray ids = env->NewIntArray(2);
    jfloatArray xs = env->NewFloatArray(2);
    jfloatArray ys = env->NewFloatArray(1);
    EXPECT_TRUE(JavaSide::callStatic(kRenderer, "nativeTouchesMove", "([I[F[F)V",
                                     {testsupport::objectArgument(ids), testsupport::objectArgument(xs),
                                      testsupport::objectArgument(ys)}));
    EXPECT_TRUE(JavaSide::callStatic(kRenderer, "nativeTouchesCancel", "([I[F[F)V",
                                     {testsupport::objectArgument(nullptr), testsupport::objectArgument(xs),
                                      testsupport::objectArgument(ys)}));
    // These references were made from native code, with no return to Java that would free them, so
    // they are deleted by hand.
    env->DeleteLocalRef(ids);
    env->DeleteLocalRef(xs);
    env->DeleteLocalRef(ys);
    EXPECT_TRUE(logs.hasDebug("TavrikRenderer.nativeTouchesMove: 2 ids with 2 x and 1 y values ignored"));
    EXPECT_TRUE(logs.hasDebug("TavrikRenderer.nativeTouchesCancel: null touch arrays ignored"));
    EXPECT_EQ(journal, (Journal{"layer began 1"}));
}

TEST_F(RendererNatives, AnExceptionOfAHandlerStopsAtTheBridge) {
    // A C++ exception must not unwind through JVM frames. The native catches it and logs its text,
    // and the Java call then returns as usual, without a Java exception.
    layer->onBegin = [] { throw std::runtime_error("handler failed"); };
    EXPECT_TRUE(JavaSide::touchDown(2, 10, 10)) << "no Java exception: " << JavaSide::error();
    EXPECT_TRUE(logs.hasDebug("TavrikRenderer.nativeTouchesBegin: stopped by an exception: handler failed"));
    layer->onBegin = nullptr;
}

TEST_F(RendererNatives, TheLifeCycleReachesTheApplicationOnceThereIsOne) {
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_TRUE(JavaSide::pause());  // no application yet: nothing to tell
    {
        CountingApplication application;
        EXPECT_EQ(engine::Application::getInstance(), &application);
        EXPECT_EQ(application.run(), 0);
        application.launchResult = false;
        EXPECT_EQ(application.run(), 1);
        {
            // The first application registers itself as the instance. A second neither takes its
            // place while it lives nor clears the entry when it is destroyed at the end of this
            // block.
            CountingApplication second;
            EXPECT_EQ(engine::Application::getInstance(), &application) << "the first one stays";
        }
        EXPECT_EQ(engine::Application::getInstance(), &application);

        ASSERT_TRUE(JavaSide::pause());
        ASSERT_TRUE(JavaSide::resume());
        // The second resume comes without a pause between. It is passed on all the same, so
        // foregrounds reaches 2 while backgrounds stays at 1.
        ASSERT_TRUE(JavaSide::resume());
        EXPECT_EQ(application.backgrounds, 1);
        EXPECT_EQ(application.foregrounds, 2);

        application.showInterstitialAd();
        // The request travels the other way, from the engine to a static Java method. The list
        // holds this one call, so the pause and the resumes before it added none.
        EXPECT_EQ(JavaSide::drainCalls(),
                  (std::vector<std::string>{"org/tavrik/lib/TavrikActivity.showInterstitialAd()"}));
    }
    // The application registered in the block above has been destroyed, which clears the instance
    // again.
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(RendererNatives, ASurfaceChangeKeepsTheDesignResolution) {
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    ASSERT_TRUE(JavaSide::surfaceChanged(2048, 1536));
    EXPECT_EQ(view->getFrameSize(), engine::Size(2048, 1536));
    EXPECT_EQ(Director::getInstance()->getWinSize(), engine::Size(1024, 768));
    // The frame is now twice the design size on both axes: x is 200 / 2 = 100 and y is 768 - 1536
    // / 2 = 0, the bottom edge.
    ASSERT_TRUE(JavaSide::touchDown(3, 200, 1536));
    EXPECT_EQ(layer->lastLocation, engine::Vec2(100, 0));
    // Gives the shared view its usual frame size back for the tests that follow.
    ASSERT_TRUE(JavaSide::surfaceChanged(1024, 768));
}

}  // namespace
