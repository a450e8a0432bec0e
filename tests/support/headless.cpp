/*
 * Runs the engine for tests without a window, at a fixed 1/60 s per frame. The surface is prepared
 * once per process, and starting the engine adds the 1024 × 768 view; a test that needs a director
 * without a view prepares the surface alone. The fixture builds on this: it captures the log,
 * resets the shared director and audio before each test, and clears away queued work and released
 * objects after it. Touches are given with y upwards and flipped on their way to the director. A
 * gate can hold up the shared worker thread, so that a test decides when background work goes on.
 */
#include "tests/support/headless.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/core/ref.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "engine/core/worker_thread.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"

namespace testsupport {

namespace {
// Owns the renderer until the process ends; the director gets a plain pointer to it. Null means
// that the surface is not prepared yet.
std::unique_ptr<engine::Renderer> g_renderer;
}  // namespace

std::size_t CapturingLogSink::countDebug(std::string_view fragment) const {
    std::size_t count = 0;
    for (const std::string& line : debugLines)
        if (line.find(fragment) != std::string::npos) ++count;
    return count;
}

namespace {
// A folder of this process's own, removed again when the process ends.
struct TemporaryFolder {
    std::string path;
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~TemporaryFolder() {
        // The overload with an error code does not throw, as an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::string& temporaryFolder() {
    static const TemporaryFolder folder;
    return folder.path;
}

std::string freshFolderForThisTest(const std::string& prefix) {
    // Only the test's name is used, not its suite's, so tests of the same name need different
    // prefixes. Outside a running test there is no current test info, and this must not be called.
    const std::string folder = temporaryFolder() + prefix +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string binFolder() {
    if (const char* folder = std::getenv("BRISQUEL_BIN_DIR"); folder && *folder) return folder;
    // Every test program is built into bin/, beside the Java classes and the assets, so that it
    // runs as it stands from any folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "." : program.parent_path().string();
}

std::string assetFolder() {
    if (const char* folder = std::getenv("BRISQUEL_ASSET_DIR"); folder && *folder) return folder;
    return binFolder() + "/assets";
}

engine::Renderer& prepareHeadlessSurface(int width, int height) {
    // Later calls return the first renderer and ignore the size they pass.
    if (g_renderer) return *g_renderer;
    engine::initPlatform({.headless = true, .audio = true});
    g_renderer = engine::Renderer::createHeadless(width, height);
    if (!g_renderer) std::abort();
    engine::Director::getInstance()->setRenderer(g_renderer.get());
    engine::FrameClock::instance().setFixedStep(1.0 / 60);
    engine::FileUtils::instance().setResourceRoot(assetFolder());
    engine::FileUtils::instance().setWritablePath(temporaryFolder());
    engine::SettingsStore::instance().setFilePath(temporaryFolder() + "settings.txt");
    // The tests read which sounds played.
    engine::AudioEngine::instance().setRecording(true);
    return *g_renderer;
}

void startHeadlessEngine() {
    auto* director = engine::Director::getInstance();
    if (director->getOpenGLView()) return;
    prepareHeadlessSurface(1024, 768);
    auto* view = engine::GLView::sharedOpenGLView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
}

engine::Renderer& headlessRenderer() {
    startHeadlessEngine();
    return prepareHeadlessSurface(1024, 768);
}

// For example (100, 700) becomes (100, 68).
engine::Vec2 viewPointOf(engine::Vec2 p) { return {p.x, 768.f - p.y}; }

void HeadlessTest::SetUp() {
    previousSink_ = engine::setLogSink(&logs);
    startHeadlessEngine();
    engine::Director::getInstance()->reset();
    engine::AudioEngine::instance().reset();
}

void HeadlessTest::TearDown() {
    engine::Director::getInstance()->reset();
    // Runs after the reset and before the drain, so objects these callbacks release are drained
    // too. The sink is restored last, because `logs` goes away with the fixture and the steps
    // before may still log.
    engine::DrawingThreadQueue::instance().runPending();
    engine::AutoreleasePool::instance().drain();
    engine::setLogSink(previousSink_);
}

void HeadlessTest::runFrames(int frames) {
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) director->mainLoop(float(1.0 / 60));
}

void HeadlessTest::runSeconds(double seconds) { runFrames(int(std::lround(seconds * 60))); }

void HeadlessTest::finishBackgroundWork() {
    // The worker comes first: what its jobs queue for the drawing thread is then there to be run.
    engine::WorkerThread::shared().waitUntilIdle();
    engine::DrawingThreadQueue::instance().runPending();
}

void HeadlessTest::touchBegin(engine::Vec2 p, int id) {
    engine::Director::getInstance()->handleTouchesBegin({id}, {viewPointOf(p)});
}

void HeadlessTest::touchMove(engine::Vec2 p, int id) {
    engine::Director::getInstance()->handleTouchesMove({id}, {viewPointOf(p)});
}

void HeadlessTest::touchEnd(engine::Vec2 p, int id) {
    engine::Director::getInstance()->handleTouchesEnd({id}, {viewPointOf(p)});
}

void HeadlessTest::tap(engine::Vec2 p, int id) {
    touchBegin(p, id);
    touchEnd(p, id);
}

void HeadlessTest::backKey() { engine::Director::getInstance()->handleBackKey(); }

WorkerGate::WorkerGate() {
    engine::WorkerThread::shared().post([state = state_] {
        std::unique_lock lock(state->mutex);
        // The condition covers a gate opened before this job starts, as well as a wake-up without
        // a notification.
        state->opened.wait(lock, [&] { return state->open; });
    });
}

WorkerGate::~WorkerGate() {
    // Without opening, the worker would wait forever. The join then waits out any delay still
    // running, since that thread uses this object.
    open();
    if (opener_.joinable()) opener_.join();
}

void WorkerGate::open() {
    {
        // Setting the flag under the lock keeps the worker from missing the notification between
        // its check and its wait.
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->opened.notify_all();
}

void WorkerGate::openAfter(std::chrono::milliseconds delay) {
    // Once per gate: assigning over a thread that is still joinable ends the program.
    opener_ = std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        open();
    });
}

}  // namespace testsupport
