// The desktop runner: hosts the game library as the Android application does, in a real JVM with
// the Java side's stand-in, so that every frame, touch, key, life-cycle event, bridge call and
// callback crosses JNI. Windowed, the mouse is the finger; headless, a replay script drives it.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_stats.h"
#include "app/java_host.h"
#include "app/java_vm.h"
#include "app/replay_script.h"
#include "app/usage.h"
#include "engine/backend/image_io.h"
#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/core/worker_thread.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"
#include "engine/director/startup_timeline.h"
#include "engine/jni/jni_helper.h"

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
// The finger that the mouse plays.
constexpr int kMouseTouch = 0;
// --stats names the longest frame after each of this many script lines, those with the longest.
constexpr std::size_t kLongestFramesShown = 10;

struct Options {
    bool headless = false;
    bool stats = false;
    bool help = false;
    std::string replayFile;
};

// Nullopt (after saying why) for a command line that does not parse.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--stats") {
            options.stats = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--replay") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brisquel: --replay needs a FILE\n");
                return std::nullopt;
            }
            options.replayFile = argv[++i];
        } else if (argument.rfind("--replay=", 0) == 0) {
            options.replayFile = argument.substr(std::strlen("--replay="));
        } else {
            std::fprintf(stderr, "brisquel: unknown option %s\n", argument.c_str());
            return std::nullopt;
        }
    }
    return options;
}

class Runner {
public:
    explicit Runner(Options options) : options_(std::move(options)) {}
    // The process's exit status.
    int run();

private:
    bool setUp();
    // One onDrawFrame, timed for --stats with the input delivered since the last one.
    bool frame();
    // Opens the sound device, once: after the first frame, or before the first input if that
    // comes sooner. Its time counts in the next frame.
    void openAudio();
    // Windowed, a frame then the rest of the animation interval asleep; headless, a frame.
    bool pacedFrame();
    // Runs a command; the time of input and callbacks goes into the next frame's.
    bool execute(const runner::ReplayCommand& command);
    bool dispatch(const runner::ReplayCommand& command);
    bool saveShot(const runner::ReplayCommand& command);
    // Windowed: the SDL events of this frame. False when a Java call failed; closing the window
    // sets quitRequested_.
    bool pumpEvents();
    bool deliverEvents();
    // False after a Java call failed; says why.
    bool javaOk(bool ok);
    int finish(int status);

    Options options_;
    std::vector<runner::ReplayCommand> script_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    runner::JavaHost java_;
    int width_ = kWindowWidth, height_ = kWindowHeight;
    bool mouseDown_ = false;
    bool inBackground_ = false;
    bool quitRequested_ = false;
    bool audioOpened_ = false;
    std::vector<double> frameTimes_;
    // For --stats, each frame's place in the script: the line of the last command before it
    // that was not a wait (0: none yet), and how many frames came between.
    struct ScriptPlace {
        int line = 0, framesAfter = 0;
    };
    std::vector<ScriptPlace> framePlaces_;
    ScriptPlace place_;
    // Seconds spent on input and callbacks since the last frame (see frame()).
    double sinceLastFrame_ = 0;
};

bool Runner::javaOk(bool ok) {
    if (!ok) std::fprintf(stderr, "brisquel: Java side: %s\n", java_.error().c_str());
    return ok;
}

// What is set, or not, that leaves SDL without a display.
std::string whyNoDisplay() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        return std::string("SDL_VIDEODRIVER is ") + driver;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return std::string("SDL found none: ") + SDL_GetError();
}

constexpr const char* kWithoutWindow = "--headless --replay FILE plays a script without one";

bool Runner::setUp() {
    engine::StartupTimeline& startup = engine::StartupTimeline::instance();
    // The sound device opens after the first frame (see openAudio): nothing sounds before the
    // splash's play button.
    if (!engine::initPlatform({.headless = options_.headless, .audio = false})) {
        if (!options_.headless)
            std::fprintf(stderr, "brisquel: no window: SDL does not start (%s); %s\n",
                         whyNoDisplay().c_str(), kWithoutWindow);
        else
            std::fprintf(stderr, "brisquel: SDL does not start (see the log above)\n");
        return false;
    }
    startup.mark("SDL started");
    auto* director = engine::Director::getInstance();
    if (options_.headless) {
        renderer_ = engine::Renderer::createHeadless(width_, height_);
        engine::FrameClock::instance().setFixedStep(1.0 / runner::kReplayFramesPerSecond);
    } else {
        // Without a display SDL falls back to drivers whose windows nobody sees.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            std::fprintf(stderr, "brisquel: no display to open a window on (%s); %s\n",
                         whyNoDisplay().c_str(), kWithoutWindow);
            return false;
        }
        window_ = SDL_CreateWindow("Brisquel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_, height_, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr, "brisquel: no window: %s; %s\n", SDL_GetError(), kWithoutWindow);
            return false;
        }
        renderer_ = engine::Renderer::createForWindow(window_);
    }
    if (!renderer_) {
        std::fprintf(stderr, "brisquel: no renderer (see the log above)\n");
        return false;
    }
    startup.mark("renderer made");
    // What the Android application's GL surface provides before it reports itself created.
    director->setRenderer(renderer_.get());
    engine::GLView::sharedOpenGLView()->setFrameSize(float(width_), float(height_));

    std::error_code ignored;
    const std::filesystem::path binDir =
        std::filesystem::canonical("/proc/self/exe", ignored).parent_path();
    const std::string classPath = (binDir / "brisquel-java.jar").string();
    if (!std::filesystem::is_regular_file(classPath)) {
        std::fprintf(stderr, "brisquel: no Java classes at %s (build the brisquel_java target)\n",
                     classPath.c_str());
        return false;
    }
    std::string reason;
    const std::string library = javahost::gameLibraryPath(reason);
    if (library.empty()) {
        std::fprintf(stderr, "brisquel: cannot find libbrisquel.so: %s\n", reason.c_str());
        return false;
    }
    const std::string writable = engine::FileUtils::instance().getWritablePath();
    if (!java_.start(classPath, writable, library)) {
        std::fprintf(stderr, "brisquel: %s\n", java_.error().c_str());
        return false;
    }
    return javaOk(java_.surfaceCreated(width_, height_));
}

bool Runner::frame() {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = java_.drawFrame();
    // Android runs the input queued for the drawing thread just before its next frame, so what a
    // touch does there (a scene built by a tap) delays that frame: it counts in it.
    if (options_.stats) {
        frameTimes_.push_back(
            sinceLastFrame_ +
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        framePlaces_.push_back(place_);
        ++place_.framesAfter;
    }
    sinceLastFrame_ = 0;
    openAudio();
    return javaOk(ok);
}

void Runner::openAudio() {
    if (audioOpened_) return;
    audioOpened_ = true;
    const auto start = std::chrono::steady_clock::now();
    engine::initPlatform({.headless = options_.headless, .audio = true});
    sinceLastFrame_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Runner::pacedFrame() {
    const auto start = std::chrono::steady_clock::now();
    if (!frame()) return false;
    if (!window_) return true;
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
    return true;
}

bool Runner::saveShot(const runner::ReplayCommand& command) {
    SDL_Surface* surface = renderer_->readSurface();
    std::string error = "the frame cannot be read";
    const bool saved = surface && engine::savePngAtomically(surface, command.text, &error);
    if (surface) SDL_FreeSurface(surface);
    if (!saved)
        std::fprintf(stderr, "replay: line %d: cannot save %s: %s\n", command.line,
                     command.text.c_str(), error.c_str());
    return saved;
}

bool Runner::execute(const runner::ReplayCommand& command) {
    using Kind = runner::ReplayCommand::Kind;
    if (command.kind == Kind::Wait || command.kind == Kind::Shot || command.kind == Kind::Quit)
        return dispatch(command);
    openAudio();
    place_ = {command.line, 0};
    const auto start = std::chrono::steady_clock::now();
    const bool ok = dispatch(command);
    sinceLastFrame_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

bool Runner::dispatch(const runner::ReplayCommand& command) {
    using Kind = runner::ReplayCommand::Kind;
    switch (command.kind) {
        case Kind::Wait:
            for (int i = 0; i < command.frames && !quitRequested_; ++i) {
                if (window_ && !pumpEvents()) return false;
                if (!pacedFrame()) return false;
            }
            return true;
        case Kind::Tap:
            return javaOk(java_.touchDown(kMouseTouch, command.x1, command.y1) &&
                          java_.touchUp(kMouseTouch, command.x1, command.y1));
        case Kind::Touch:
            return javaOk(java_.touchDown(kMouseTouch, command.x1, command.y1) &&
                          java_.touchMove(kMouseTouch, command.x2, command.y2) &&
                          java_.touchUp(kMouseTouch, command.x2, command.y2));
        case Kind::Back: return javaOk(java_.backKey());
        case Kind::Background: return javaOk(java_.pause());
        case Kind::Foreground: return javaOk(java_.resume());
        case Kind::Surface: return javaOk(java_.surfaceCreated(width_, height_));
        case Kind::Banner: return javaOk(java_.reportBannerRoom(command.text));
        case Kind::VideoAvailable: return javaOk(java_.reportVideoAvailable());
        case Kind::VideoShown: return javaOk(java_.reportVideoShown());
        case Kind::ShareDone: return javaOk(java_.reportShareDone());
        case Kind::Shot: return saveShot(command);
        case Kind::Quit: return true;
    }
    return true;
}

bool Runner::pumpEvents() {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = deliverEvents();
    sinceLastFrame_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

bool Runner::deliverEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A touch or a key may start a sound.
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_KEYDOWN) openAudio();
        bool ok = true;
        switch (event.type) {
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    ok = java_.touchDown(kMouseTouch, float(event.button.x), float(event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_)
                    ok = java_.touchMove(kMouseTouch, float(event.motion.x), float(event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    ok = java_.touchUp(kMouseTouch, float(event.button.x), float(event.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE ||
                                          event.key.keysym.sym == SDLK_BACKSPACE))
                    ok = java_.backKey();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        width_ = event.window.data1;
                        height_ = event.window.data2;
                        ok = java_.surfaceChanged(width_, height_);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!inBackground_) {
                            inBackground_ = true;
                            ok = java_.pause();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (inBackground_) {
                            inBackground_ = false;
                            ok = java_.resume();
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
        if (!javaOk(ok)) return false;
    }
    return true;
}

int Runner::finish(int status) {
    if (options_.stats) {
        const engine::StartupTimeline& startup = engine::StartupTimeline::instance();
        std::printf("%s\n", startup.describe().c_str());
        // The library's load begins once the host has its own classes, as an activity's static
        // block loads it once the activity's class is there.
        const double jvm = startup.millisecondsTo("JVM created");
        const double load = startup.millisecondsTo("classes found");
        const double frame = startup.millisecondsTo("first frame drawn");
        if (jvm >= 0 && load >= 0 && frame >= 0)
            std::printf("start-up: library load to first frame %.1f ms (JVM created to first frame %.1f ms)\n",
                        frame - load, frame - jvm);
        std::printf("%s\n", runner::describe(runner::summarize(frameTimes_)).c_str());
        std::vector<int> lines;
        for (const ScriptPlace& place : framePlaces_) lines.push_back(place.line);
        for (const std::size_t i : runner::longestFrameOfEach(frameTimes_, lines, kLongestFramesShown))
            std::printf("long frame: %.3f ms, frame %zu, %d frames after script line %d\n", frameTimes_[i] * 1e3,
                        i + 1, framePlaces_[i].framesAfter, framePlaces_[i].line);
    }
    // A screenshot still being written is finished: the player asked for it. Its share sheet no
    // longer comes, as no frame runs to call it.
    engine::WorkerThread::shared().waitUntilIdle();
    std::fflush(stdout);
    std::fflush(stderr);
    // The JVM's threads and the engine's singletons are left to the end of the process: unwinding
    // them in some order here would only risk calls into a VM that is going away.
    std::_Exit(status);
}

int Runner::run() {
    if (!options_.replayFile.empty()) {
        std::string error;
        const auto text = runner::readReplayScript(options_.replayFile, error);
        auto commands = text ? runner::parseReplay(*text, error) : std::nullopt;
        if (!commands) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        script_ = std::move(*commands);
    }
    if (!setUp()) return finish(1);

    if (!options_.replayFile.empty()) {
        for (const auto& command : script_) {
            if (command.kind == runner::ReplayCommand::Kind::Quit || quitRequested_) break;
            if (!execute(command)) return finish(1);
        }
        return finish(0);
    }

    // Windowed and interactive: one frame per animation interval until the window closes.
    while (!quitRequested_) {
        if (!pumpEvents() || !pacedFrame()) return finish(1);
    }
    return finish(0);
}

}  // namespace

int main(int argc, char** argv) {
    engine::StartupTimeline::instance().begin();
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options->headless && options->replayFile.empty()) {
        std::fputs("brisquel: --headless needs --replay FILE, the script that plays in place of a "
                   "player (brisquel --help lists its commands)\n",
                   stderr);
        return 2;
    }
    Runner runner(*options);
    return runner.run();
}
