#pragma once
// The headless engine that tests run on: real SDL on its dummy drivers, a software renderer of
// 1024 × 768, the generated assets, a temporary writable folder, a fixed 1/60 s frame clock, and
// a log sink that keeps every line for the test to read.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"

namespace engine {
class Renderer;
}

namespace testsupport {

struct AndroidLine {
    engine::LogPriority priority;
    std::string tag;
    std::string message;
};

class CapturingLogSink : public engine::LogSink {
public:
    void debug(std::string_view line) override { debugLines.emplace_back(line); }
    void android(engine::LogPriority priority, std::string_view tag, std::string_view message) override {
        androidLines.push_back({priority, std::string(tag), std::string(message)});
    }
    void console(std::string_view text) override { consoleText += text; }
    void messageBox(std::string_view title, std::string_view text) override {
        messageBoxes.push_back({std::string(title), std::string(text)});
    }
    void clear() {
        debugLines.clear();
        androidLines.clear();
        consoleText.clear();
        messageBoxes.clear();
    }
    // Debug lines that contain `fragment`.
    std::size_t countDebug(std::string_view fragment) const;
    bool hasDebug(std::string_view fragment) const { return countDebug(fragment) > 0; }

    std::vector<std::string> debugLines;
    std::vector<AndroidLine> androidLines;
    std::string consoleText;
    std::vector<std::pair<std::string, std::string>> messageBoxes;
};

// What the Android application's drawing surface gives the library before the first renderer
// initialisation: SDL on its dummy drivers, a software renderer of `width` × `height` set on the
// director (it lives as long as the process), the fixed 1/60 s clock, the generated assets, and
// this process's temporary folder as the writable path and settings file, and the audio engine's
// record of calls switched on. No GL view: a launch test's first renderer initialisation is then
// the first. Once per process.
engine::Renderer& prepareHeadlessSurface(int width, int height);
// The surface of 1024 × 768 and the GL view with the 1024 × 768 exact-fit design resolution that
// launch would set, for tests that build screens without launching. Once per process.
void startHeadlessEngine();
engine::Renderer& headlessRenderer();
// A fresh folder for this process, used as the writable path.
const std::string& temporaryFolder();
// An empty folder of the running test's own inside temporaryFolder(), named `prefix` and the
// test's name, ending in '/'.
std::string freshFolderForThisTest(const std::string& prefix = "");
// The folder of the build's programs, Java classes and assets: $BRISQUEL_BIN_DIR, else the one
// that holds this test program.
std::string binFolder();
// The generated assets: $BRISQUEL_ASSET_DIR, else the assets folder in binFolder().
std::string assetFolder();

// Design point → view pixel of the 1024 × 768 surface (origin top left).
engine::Vec2 viewPointOf(engine::Vec2 designPoint);

// Keeps the worker thread busy, as a slow disk would, until it is opened: what is posted to the
// worker meanwhile waits. Opens by itself when it goes.
class WorkerGate {
public:
    WorkerGate();
    ~WorkerGate();
    void open();
    // Opens from another thread after `delay`, for a drawing thread that waits for the worker.
    void openAfter(std::chrono::milliseconds delay);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread opener_;
};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ticks of exactly 1/60 s.
    static void runFrames(int frames);
    static void runSeconds(double seconds);
    // Waits for what the worker thread still does (a screenshot being written) and runs what it
    // handed to the drawing thread, as the start of the next frame would; the clock stays.
    static void finishBackgroundWork();
    // Touches at design points.
    static void touchBegin(engine::Vec2 designPoint, int id = 0);
    static void touchMove(engine::Vec2 designPoint, int id = 0);
    static void touchEnd(engine::Vec2 designPoint, int id = 0);
    static void tap(engine::Vec2 designPoint, int id = 0);
    static void backKey();

    CapturingLogSink logs;

private:
    engine::LogSink* previousSink_ = nullptr;
};

}  // namespace testsupport
