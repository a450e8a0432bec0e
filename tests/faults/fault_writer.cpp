// Writes one of the game's files over and over until it is killed, for the torn-write test:
//   faults_writer settings FOLDER     the settings store, flushed after every change of all values
//   faults_writer screenshot FOLDER   the main menu's screenshot share
// FOLDER is the writable path. Prints "writing" once the writing starts.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "menus/main_menu.h"
#include "tests/faults/torn_writes.h"

namespace {

// The lines of the game's log are of no use here and would only fill the test's output.
class QuietSink : public engine::LogSink {
public:
    void debug(std::string_view) override {}
    void android(engine::LogPriority, std::string_view, std::string_view) override {}
    void console(std::string_view) override {}
    void messageBox(std::string_view, std::string_view) override {}
};

void announce() {
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
}

[[noreturn]] void writeSettings() {
    auto& store = engine::SettingsStore::instance();
    store.setFilePath(engine::FileUtils::instance().getWritablePath() + "settings.txt");
    // Each run goes on from the generation the last one left.
    int generation = store.getIntegerForKey(torn::kGenerationKey, 0);
    announce();
    for (;;) {
        ++generation;
        store.setIntegerForKey(torn::kGenerationKey, generation);
        for (int i = 0; i < torn::kSettingsValues; ++i)
            store.setStringForKey(torn::settingsKey(i).c_str(), torn::settingsValue(generation, i));
        store.flush();
    }
}

[[noreturn]] void writeScreenshots() {
    engine::initPlatform({.headless = true, .audio = false});
    const auto renderer = engine::Renderer::createHeadless(1024, 768);
    auto* director = engine::Director::getInstance();
    director->setRenderer(renderer.get());
    auto* view = engine::GLView::sharedOpenGLView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
    engine::FrameClock::instance().setFixedStep(1.0 / 60);

    engine::Scene* scene = HelloWorld::scene();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    HelloWorld* menu = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<HelloWorld*>(child)) menu = layer;
    if (!menu || !menu->shareItem()) {
        std::fputs("faults_writer: no main menu with a share button\n", stderr);
        std::exit(1);
    }
    announce();
    for (;;) {
        menu->ActionOnSettingPanel(menu->shareItem());
        director->mainLoop(1.f / 60);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "settings") != 0 && std::strcmp(argv[1], "screenshot") != 0)) {
        std::fputs("usage: faults_writer settings|screenshot FOLDER\n", stderr);
        return 2;
    }
    // Never outlives the test that started it; SDL turns SIGTERM into an event nobody reads here.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    static QuietSink quiet;
    engine::setLogSink(&quiet);
    engine::FileUtils::instance().setWritablePath(argv[2]);
    if (std::strcmp(argv[1], "settings") == 0) writeSettings();
    writeScreenshots();
}
