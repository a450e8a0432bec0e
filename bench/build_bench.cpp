// Scene builds: a level (LevelScene::scene(n)) with its pictures already in the texture cache
// (warm) and with an empty cache (cold, every picture read and decoded); the stage choice and a
// level chooser the same two ways; and the main menu's screenshot share.
//
// A build runs in the frame of the tap that asks for it, so its time adds to one frame's.
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "level/level_scene.h"
#include "menus/bounch_screen.h"
#include "menus/hello_world.h"
#include "menus/level_screens.h"

namespace {

using namespace engine;

enum class Cache { Warm, Cold };

void freshStart() {
    setLogSink(&bench::quietLog());
    bench::startHeadlessEngine();
    Director::getInstance()->reset();
}

// Builds `build()` once per iteration. The scene is released outside the timing, and for a cold
// cache every texture goes with it.
void measureBuild(benchmark::State& state, Cache cache, const std::function<Scene*()>& build) {
    freshStart();
    TextureCache& textures = Director::getInstance()->getTextureCache();
    // A warm cache holds what this very build shows.
    RefPtr<Scene> warm(build());
    if (!warm) {
        state.SkipWithError(("the build fails: " + bench::quietLog().lastDebug).c_str());
        return;
    }
    if (cache == Cache::Cold) {
        warm = nullptr;
        AutoreleasePool::instance().drain();
        textures.removeAllTextures();
    }
    for (auto _ : state) {
        Scene* scene = build();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        AutoreleasePool::instance().drain();
        if (cache == Cache::Cold) textures.removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["textures"] = double(textures.cachedCount());
    warm = nullptr;
    Director::getInstance()->reset();
}

void BM_LevelBuild(benchmark::State& state, Cache cache) {
    const int level = int(state.range(0));
    measureBuild(state, cache, [level] { return LevelScene::scene(level); });
}
BENCHMARK_CAPTURE(BM_LevelBuild, warm, Cache::Warm)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, cold, Cache::Cold)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_StageChoiceBuild(benchmark::State& state, Cache cache) {
    measureBuild(state, cache, [] { return BounchScreen::scene(); });
}
BENCHMARK_CAPTURE(BM_StageChoiceBuild, warm, Cache::Warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageChoiceBuild, cold, Cache::Cold)->Unit(benchmark::kMillisecond);

void BM_LevelChooserBuild(benchmark::State& state, Cache cache) {
    measureBuild(state, cache, [] { return Level_Screen_2::scene(); });
}
BENCHMARK_CAPTURE(BM_LevelChooserBuild, warm, Cache::Warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelChooserBuild, cold, Cache::Cold)->Unit(benchmark::kMillisecond);

// The share button's whole action on the running main menu: the cache emptied, the screen drawn
// into a render texture without its controls, saved as PNG (written and synced), the share
// sheet asked for.
void BM_ScreenshotShare(benchmark::State& state) {
    freshStart();
    auto* director = Director::getInstance();
    director->runWithScene(HelloWorld::scene());
    director->mainLoop(1.f / 60);
    auto* menu = dynamic_cast<HelloWorld*>(director->getRunningScene()->getChildren().front());
    if (!menu || !menu->shareItem()) {
        state.SkipWithError("the main menu has no share button");
        return;
    }
    for (auto _ : state) {
        menu->ActionOnSettingPanel(menu->shareItem());
        state.PauseTiming();
        AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    director->reset();
}
BENCHMARK(BM_ScreenshotShare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
