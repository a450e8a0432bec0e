// Writes the runner's replay script of a whole play-through: from the splash through the menus
// into level 1, each level's ten objects tapped, its completion panel awaited, the next button to
// the following level, and at the end of a stage home and through the menus into the next stage.
//
//   playthrough_script OUT.txt [LAST_LEVEL]     (LAST_LEVEL 1 to 30, default 30)
//
// The taps come from the levels themselves: each level is built headless and played here first,
// so that every tap lands on the object it aims at (a found object stays in place, and on top,
// for half a second; an object under it waits for the next round of taps).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kViewHeight = 768.f;
constexpr float kFrame = 1.f / 60;
// A fade lasts 1 s; input waits for its end.
constexpr double kAfterFade = 1.5;
// Found objects grow for 0.5 s, fly for 2 s and shrink for 0.5 s.
constexpr double kBetweenRounds = 3.1;
// ... then the level sees them landed and opens its panel 0.5 s later.
constexpr double kUntilPanel = 4.0;

// Design points of the buttons on the way, from the screens' layouts.
constexpr Vec2 kSplashPlay{538, 203};
constexpr Vec2 kMenuPlay{230, 85};
constexpr float kStageButtonY[3] = {431, 261, 87};
constexpr float kStageButtonX = 518;
constexpr Vec2 kPreview{512, 359};
constexpr Vec2 kPanelNext{634, 249};
constexpr Vec2 kPanelHome{371, 250};

struct Script {
    std::string text;

    void comment(const std::string& line) { text += "# " + line + "\n"; }
    void wait(double seconds) { text += engine::formatString("wait %.2f\n", seconds); }
    // At a view pixel (origin top left).
    void tapView(int x, int y, const std::string& what) {
        text += engine::formatString("tap %d %d", x, y);
        text += what.empty() ? "\n" : "        # " + what + "\n";
    }
    void tap(Vec2 design, const std::string& what) {
        tapView(int(std::lround(design.x)), int(std::lround(kViewHeight - design.y)), what);
    }
};

void runFrames(double seconds) {
    auto* director = engine::Director::getInstance();
    // The plan needs the actions and the timers, not the pictures.
    engine::Renderer* renderer = director->getRenderer();
    director->setRenderer(nullptr);
    for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) director->mainLoop(kFrame);
    director->setRenderer(renderer);
}

// The node whose box first holds `design` in the level's own order of tests.
const engine::Node* firstHit(const LevelScene& level, Vec2 design) {
    const engine::Node* buttons[] = {level.hintButton(), level.pauseButton(), level.pauseResume(),
                                     level.pauseHome(), level.pauseRestart()};
    for (const engine::Node* button : buttons)
        if (button && button->getBoundingBox().containsPoint(design)) return button;
    for (int i = 0; i < kHiddenObjectCount; ++i)
        if (level.object(i)->getBoundingBox().containsPoint(design)) return level.object(i);
    return nullptr;
}

// A view pixel inside the view whose tap reaches object i first, as near its middle as there is
// one; false when every pixel of its box is taken by something tested before it.
bool tapPointFor(const LevelScene& level, int i, int& viewX, int& viewY) {
    const Rect box = level.object(i)->getBoundingBox();
    const int x0 = std::max(1, int(std::ceil(box.getMinX())));
    const int x1 = std::min(1023, int(std::floor(box.getMaxX())));
    const int y0 = std::max(1, int(std::ceil(kViewHeight - box.getMaxY())));
    const int y1 = std::min(767, int(std::floor(kViewHeight - box.getMinY())));
    if (x0 > x1 || y0 > y1) return false;
    const double midX = (x0 + x1) / 2.0, midY = (y0 + y1) / 2.0;
    double best = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double distance = (x - midX) * (x - midX) + (y - midY) * (y - midY);
            if (best >= 0 && distance >= best) continue;
            if (firstHit(level, Vec2(float(x), kViewHeight - float(y))) != level.object(i)) continue;
            best = distance;
            viewX = x;
            viewY = y;
        }
    return best >= 0;
}

// Plays level n here and writes its taps and waits; false with `error` when a tap goes astray
// or the panel does not come.
bool playLevel(int n, Script& script, std::string& error) {
    auto* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = LevelScene::scene(n);
    LevelScene* level = scene && !scene->getChildren().empty()
                            ? dynamic_cast<LevelScene*>(scene->getChildren().front())
                            : nullptr;
    if (!level) {
        error = engine::formatString("level %d does not build (%s)", n, bench::quietLog().lastDebug.c_str());
        return false;
    }
    director->runWithScene(scene);
    runFrames(kFrame);

    for (int round = 1;; ++round) {
        int found = 0, left = 0;
        for (int i = 0; i < kHiddenObjectCount; ++i) {
            if (level->objectState(i) != LevelScene::kHidden) continue;
            int x = 0, y = 0;
            if (!tapPointFor(*level, i, x, y)) {
                ++left;
                continue;
            }
            director->handleTouchesBegin({0}, {Vec2(float(x), float(y))});
            director->handleTouchesEnd({0}, {Vec2(float(x), float(y))});
            if (level->objectState(i) != LevelScene::kFound) {
                error = engine::formatString("level %d: the tap at %d %d does not find object %d",
                                             n, x, y, i + 1);
                return false;
            }
            script.tapView(x, y, level->record().hiddenObjects[i].objectImage);
            ++found;
        }
        if (left == 0) break;
        if (found == 0) {
            error = engine::formatString("level %d: %d objects cannot be reached by a tap", n, left);
            return false;
        }
        script.comment(engine::formatString("round %d: the found objects fly away first", round + 1));
        script.wait(kBetweenRounds);
        runFrames(kBetweenRounds);
    }
    script.wait(kUntilPanel);
    runFrames(kUntilPanel);
    if (!level->completionTitle() || level->score() != 5 * kHiddenObjectCount) {
        error = engine::formatString("level %d: no completion panel %.1f s after the last find (score %d)",
                                     n, kUntilPanel, level->score());
        return false;
    }
    director->reset();
    return true;
}

// From the splash, or from a completed level's panel, into the first level of `stage`.
void enterStage(int stage, bool fromSplash, Script& script) {
    if (fromSplash) {
        script.wait(0.5);
        script.tap(kSplashPlay, "splash: play");
        script.wait(0.5);
    } else {
        script.tap(kPanelHome, "completion panel: home");
        script.wait(kAfterFade);
    }
    script.tap(kMenuPlay, "main menu: play");
    script.wait(kAfterFade);
    script.tap({kStageButtonX, kStageButtonY[stage - 1]}, engine::formatString("stage %d", stage));
    script.wait(kAfterFade);
    script.tap(kPreview, "level chooser: the preview of page 1");
    script.wait(kAfterFade);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: playthrough_script OUT.txt [LAST_LEVEL]\n");
        return 2;
    }
    const int last = argc == 3 ? std::atoi(argv[2]) : kLevelCount;
    if (last < 1 || last > kLevelCount) {
        std::fprintf(stderr, "playthrough_script: LAST_LEVEL %s is not 1 to %d\n", argv[2], kLevelCount);
        return 2;
    }
    engine::setLogSink(&bench::quietLog());
    bench::startHeadlessEngine();

    Script script;
    script.comment(engine::formatString("A play-through of levels 1 to %d, written by playthrough_script.", last));
    script.comment("Coordinates are view pixels of the 1024 x 768 window, origin top left.");
    for (int n = 1; n <= last; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        if (n == 1 || levelInStage(n) == 1)
            enterStage(stageOfLevel(n), n == 1, script);
        else
            script.tap(kPanelNext, "completion panel: next");
        if (n > 1 && levelInStage(n) != 1) script.wait(kAfterFade);
        script.comment(engine::formatString("level %d (%s)", n, record->backgroundImage));
        std::string error;
        if (!playLevel(n, script, error)) {
            std::fprintf(stderr, "playthrough_script: %s\n", error.c_str());
            return 1;
        }
    }
    script.tap(kPanelHome, "completion panel: home");
    script.wait(kAfterFade);
    script.text += "quit\n";

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << script.text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "playthrough_script: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
