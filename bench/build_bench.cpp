// Scene builds: a level (LevelScene::scene(n)) with its pictures already in the texture cache
// (warm) and with an empty cache (cold, every picture read and decoded); the stage choice and a
// level chooser the same two ways; each screen also as the game builds it, while the screen
// before it is in view (what they share is cached), without and with its pictures decoded ahead
// (TextureCache::prefetch, as the screen before asks for them); and the main menu's screenshot
// share.
//
// A build runs in the frame of the tap that asks for it, so its time adds to one frame's.
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/core/ref.h"
#include "engine/core/worker_thread.h"
#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"

namespace {

using namespace engine;

void freshStart() {
    setLogSink(&bench::quietLog());
    bench::startHeadlessEngine();
    Director::getInstance()->reset();
}

using Build = std::function<Scene*()>;
using Pictures = std::function<std::vector<std::string>()>;

// Builds `build()` once per iteration while the scene `hold()` makes is kept, as the screen in
// view is kept while the next one is built; between iterations, outside the timing, the new scene
// goes and with it the textures only the cache still holds, as after a scene replacement. With
// `hold` the build itself the cache is warm; with no `hold` it is cold. With `prefetched`, those
// pictures are decoded ahead before each build, as the screen before asks for them.
void measureBuild(benchmark::State& state, const Build& hold, const Build& build,
                  const Pictures& prefetched = nullptr) {
    freshStart();
    TextureCache& textures = Director::getInstance()->getTextureCache();
    RefPtr<Scene> held(hold ? hold() : nullptr);
    if (hold && !held) {
        state.SkipWithError(("the screen before does not build: " + bench::quietLog().lastDebug).c_str());
        return;
    }
    AutoreleasePool::instance().drain();
    textures.removeUnusedTextures();
    auto decodeAhead = [&] {
        if (!prefetched) return;
        textures.prefetch(prefetched());
        textures.finishPrefetch();
    };
    decodeAhead();
    for (auto _ : state) {
        Scene* scene = build();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        if (!scene) {
            state.SkipWithError(("the build fails: " + bench::quietLog().lastDebug).c_str());
            break;
        }
        AutoreleasePool::instance().drain();
        // What the build itself asked for next is not this benchmark's business.
        textures.prefetch({});
        textures.removeUnusedTextures();
        decodeAhead();
        state.ResumeTiming();
    }
    state.counters["kept_textures"] = double(textures.cachedCount());
    held = nullptr;
    Director::getInstance()->reset();
}

Build level(int n) {
    return [n] { return LevelScene::scene(n); };
}
Scene* mainMenu() { return HelloWorld::scene(); }
Scene* stageChoice() { return BounchScreen::scene(); }
Scene* chooser() { return Level_Screen_1::scene(); }
Scene* splash() { return SplashActivity::scene(); }

void BM_LevelBuild_warm(benchmark::State& state) {
    const int n = int(state.range(0));
    measureBuild(state, level(n), level(n));
}
BENCHMARK(BM_LevelBuild_warm)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LevelBuild_cold(benchmark::State& state) {
    measureBuild(state, nullptr, level(int(state.range(0))));
}
BENCHMARK(BM_LevelBuild_cold)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

// The next button: level n built while level n - 1 is in view (they share the HUD).
void BM_LevelBuild_afterLevel(benchmark::State& state) {
    const int n = int(state.range(0));
    measureBuild(state, level(n - 1), level(n));
}
BENCHMARK(BM_LevelBuild_afterLevel)->Arg(2)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LevelBuild_afterLevelPrefetched(benchmark::State& state) {
    const int n = int(state.range(0));
    measureBuild(state, level(n - 1), level(n), [n] { return LevelScene::pictures(n); });
}
BENCHMARK(BM_LevelBuild_afterLevelPrefetched)->Arg(2)->Unit(benchmark::kMillisecond);

// The preview of a level chooser: level 1 built while the chooser is in view.
void BM_LevelBuild_afterChooser(benchmark::State& state) { measureBuild(state, chooser, level(1)); }
BENCHMARK(BM_LevelBuild_afterChooser)->Unit(benchmark::kMillisecond);
void BM_LevelBuild_afterChooserPrefetched(benchmark::State& state) {
    measureBuild(state, chooser, level(1), [] { return LevelScene::pictures(1); });
}
BENCHMARK(BM_LevelBuild_afterChooserPrefetched)->Unit(benchmark::kMillisecond);

void BM_StageChoiceBuild_warm(benchmark::State& state) { measureBuild(state, stageChoice, stageChoice); }
BENCHMARK(BM_StageChoiceBuild_warm)->Unit(benchmark::kMillisecond);
void BM_StageChoiceBuild_cold(benchmark::State& state) { measureBuild(state, nullptr, stageChoice); }
BENCHMARK(BM_StageChoiceBuild_cold)->Unit(benchmark::kMillisecond);
void BM_StageChoiceBuild_afterMainMenu(benchmark::State& state) { measureBuild(state, mainMenu, stageChoice); }
BENCHMARK(BM_StageChoiceBuild_afterMainMenu)->Unit(benchmark::kMillisecond);
void BM_StageChoiceBuild_afterMainMenuPrefetched(benchmark::State& state) {
    measureBuild(state, mainMenu, stageChoice, BounchScreen::pictures);
}
BENCHMARK(BM_StageChoiceBuild_afterMainMenuPrefetched)->Unit(benchmark::kMillisecond);

void BM_LevelChooserBuild_warm(benchmark::State& state) { measureBuild(state, chooser, chooser); }
BENCHMARK(BM_LevelChooserBuild_warm)->Unit(benchmark::kMillisecond);
void BM_LevelChooserBuild_cold(benchmark::State& state) { measureBuild(state, nullptr, chooser); }
BENCHMARK(BM_LevelChooserBuild_cold)->Unit(benchmark::kMillisecond);
void BM_LevelChooserBuild_afterStageChoice(benchmark::State& state) { measureBuild(state, stageChoice, chooser); }
BENCHMARK(BM_LevelChooserBuild_afterStageChoice)->Unit(benchmark::kMillisecond);
void BM_LevelChooserBuild_afterStageChoicePrefetched(benchmark::State& state) {
    measureBuild(state, stageChoice, chooser, [] { return LevelChooser::pictures(1); });
}
BENCHMARK(BM_LevelChooserBuild_afterStageChoicePrefetched)->Unit(benchmark::kMillisecond);

// The main menu from the splash, and from a level's home button.
void BM_MainMenuBuild_afterSplash(benchmark::State& state) { measureBuild(state, splash, mainMenu); }
BENCHMARK(BM_MainMenuBuild_afterSplash)->Unit(benchmark::kMillisecond);
void BM_MainMenuBuild_afterLevel(benchmark::State& state) { measureBuild(state, level(10), mainMenu); }
BENCHMARK(BM_MainMenuBuild_afterLevel)->Unit(benchmark::kMillisecond);
void BM_MainMenuBuild_afterLevelPrefetched(benchmark::State& state) {
    measureBuild(state, level(10), mainMenu, HelloWorld::pictures);
}
BENCHMARK(BM_MainMenuBuild_afterLevelPrefetched)->Unit(benchmark::kMillisecond);

// The share button on the running main menu. In the frame of the tap: the cache emptied, the
// screen drawn into a render texture without its controls and read back, the pixels handed to
// the worker thread. From the tap to the share sheet: also the PNG encoded and written (synced)
// there, and the ending run on the drawing thread.
void screenshotShare(benchmark::State& state, bool toTheSheet) {
    freshStart();
    auto* director = Director::getInstance();
    director->runWithScene(HelloWorld::scene());
    director->mainLoop(1.f / 60);
    auto* menu = dynamic_cast<HelloWorld*>(director->getRunningScene()->getChildren().front());
    if (!menu || !menu->shareItem()) {
        state.SkipWithError("the main menu has no share button");
        return;
    }
    auto finish = [] {
        WorkerThread::shared().waitUntilIdle();
        DrawingThreadQueue::instance().runPending();
    };
    for (auto _ : state) {
        menu->ActionOnSettingPanel(menu->shareItem());
        if (toTheSheet) finish();
        state.PauseTiming();
        finish();
        AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    director->reset();
}
void BM_ScreenshotShare_tap(benchmark::State& state) { screenshotShare(state, false); }
BENCHMARK(BM_ScreenshotShare_tap)->Unit(benchmark::kMillisecond);
void BM_ScreenshotShare_toTheSheet(benchmark::State& state) { screenshotShare(state, true); }
BENCHMARK(BM_ScreenshotShare_toTheSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
