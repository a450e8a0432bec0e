// Writes the runner's replay script of a play-through that plays every action a player has: from
// the splash through the main menu (its back key, the settings panel, the sound switch, the
// share) and the stage choice and a level chooser (their back keys and buttons, the paging) into
// level 1, then each level to the last: a wrong tap, a hint or ten in a row, a pause left by the
// resume button or the back key, the ten objects, the completion panel and its next button; at
// the end of a stage home and through the menus into the next. Some levels add one action more:
// the back key while playing and once completed, the pause panel's restart and home, the
// completion panel's restart, the game sent into the background and back.
//
//   playthrough_script OUT.txt [LAST_LEVEL]     (LAST_LEVEL 1 to 30, default 30)
//
// The game runs here first, headless, without its JVM and on a surface too small to cost
// anything to draw: each line of the script is played here as it is written, so every tap is
// aimed at what the screen in view shows at that moment, and nothing is written when an action
// does not do what it should. The script's first lines say how many level screens it builds and
// how many times a completion panel is left, for the benchmark to check that it played as here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "shell/game_application.h"
#include "shell/game_state.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

constexpr float kViewHeight = 768.f;
// A fade lasts 1 s; input waits for its end.
constexpr double kAfterFade = 1.5;
// A scene replaced without a fade, and a button's sound.
constexpr double kMoment = 0.3;
// The settings panel's buttons slide for 1.0 s and are enabled then; after a share, after 2.0 s.
constexpr double kPanelSlide = 1.2;
constexpr double kAfterShare = 2.2;
// A hint's pulse lasts 1.0 s.
constexpr double kAfterHint = 1.1;
// Found objects grow for 0.5 s, fly for 2 s and shrink for 0.5 s.
constexpr double kBetweenRounds = 3.1;
// ... then the level sees them landed and opens its panel 0.5 s later.
constexpr double kUntilPanel = 4.0;
constexpr int kQuickHints = 10;

// What one level adds to the actions every level has.
enum class Extra {
    None,
    TenHints,             // ten hints, one a frame
    BackKeyResumes,       // the pause left by the back key
    BackWhilePlaying,     // the back key mid-level: the stage choice, and the way back in
    PauseRestart,         // the pause panel's restart, mid-level
    PauseHome,            // the pause panel's home, mid-level, and the way back in
    Background,           // the game sent into the background mid-level and back
    CompletionRestart,    // the completion panel's restart: the level played again
    BackWhenCompleted,    // the back key on the completion panel, and the way to the next level
};

Extra extraOf(int level) {
    switch (level) {
        case 1:
        case 11:
        case 21: return Extra::TenHints;
        case 2: return Extra::BackKeyResumes;
        case 3: return Extra::BackWhilePlaying;
        case 4: return Extra::PauseRestart;
        case 5: return Extra::PauseHome;
        case 6: return Extra::Background;
        case 7: return Extra::CompletionRestart;
        case 8: return Extra::BackWhenCompleted;
        default: return Extra::None;
    }
}

class Player {
public:
    std::string text;
    int levelScreens = 0;
    int panelExits = 0;
    std::string error;

    bool ok() const { return error.empty(); }
    bool expect(bool condition, const std::string& what) {
        if (!condition && error.empty()) error = what + " (after script line " + std::to_string(lines()) + ")";
        return condition && error.empty();
    }

    void comment(const std::string& line) { text += "# " + line + "\n"; }

    // Whole frames, written so that the runner counts the same.
    void wait(double seconds) {
        const int frames = int(std::lround(seconds * 60));
        text += engine::formatString("wait %.3f\n", frames / 60.0);
        auto* director = engine::Director::getInstance();
        for (int i = 0; i < frames; ++i) director->mainLoop(1.f / 60);
    }

    // At a view pixel (origin top left).
    void tapView(int x, int y, const std::string& what) {
        line(engine::formatString("tap %d %d", x, y), what);
        auto* director = engine::Director::getInstance();
        director->handleTouchesBegin({0}, {Vec2(float(x), float(y))});
        director->handleTouchesEnd({0}, {Vec2(float(x), float(y))});
    }
    void tap(Vec2 design, const std::string& what) {
        tapView(int(std::lround(design.x)), int(std::lround(kViewHeight - design.y)), what);
    }
    // The middle of the node's box, wherever its parents put it.
    void tapNode(const Node* node, const std::string& what) {
        if (!expect(node && node->getParent(), what + ": nothing to tap")) return;
        const Rect box = node->getBoundingBox();
        tap(node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())), what);
    }

    void back(const std::string& what) {
        line("back", what);
        engine::Director::getInstance()->handleBackKey();
    }
    void background() {
        line("background", "the game sent into the background");
        engine::Application::getInstance()->applicationDidEnterBackground();
    }
    void foreground() {
        line("foreground", "... and back");
        engine::Application::getInstance()->applicationWillEnterForeground();
    }
    // The Java side's share sheet closes; the game only logs it.
    void shareDone() { line("share-done", "the share sheet done"); }

    // The layer of the running scene as a T; null when another screen runs.
    template <class T>
    static T* screen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }

private:
    void line(const std::string& command, const std::string& what) {
        text += command;
        text += what.empty() ? "\n" : std::string(std::max<std::size_t>(1, 20 - command.size()), ' ') + "# " + what + "\n";
    }
    int lines() const { return int(std::count(text.begin(), text.end(), '\n')); }
};

// --- the level ---

// The node whose box first holds `design` in the level's own order of tests.
const Node* firstHit(const LevelScene& level, Vec2 design) {
    const Node* buttons[] = {level.hintButton(), level.pauseButton(), level.pauseResume(),
                             level.pauseHome(), level.pauseRestart()};
    for (const Node* button : buttons)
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

// A point of the picture that no button and no object holds: a wrong tap.
bool missPoint(const LevelScene& level, Vec2& design) {
    for (int y = 384; y < 700; y += 23)
        for (int x = 512; x < 1000; x += 29)
            if (!firstHit(level, Vec2(float(x), float(y)))) {
                design = Vec2(float(x), float(y));
                return true;
            }
    return false;
}

LevelScene* arrivedLevel(Player& p, int n) {
    LevelScene* level = Player::screen<LevelScene>();
    if (!p.expect(level && level->record().levelNumber == n, engine::formatString("level %d is not in view", n)))
        return nullptr;
    return level;
}

void pauseAndLeave(Player& p, LevelScene& level, bool byBackKey) {
    p.tapNode(level.pauseButton(), "level: pause");
    p.wait(0.5);
    if (!p.expect(level.pauseFlag() == 1, "the pause button does not pause")) return;
    if (byBackKey)
        p.back("pause panel: the back key resumes");
    else
        p.tapNode(level.pauseResume(), "pause panel: resume");
    p.wait(kMoment);
    p.expect(level.pauseFlag() == 0 && level.playState() == 1, "the pause is not left");
}

// One round of taps, all in one frame, on every hidden object that a tap can reach; the number
// still hidden after it.
int tapObjects(Player& p, LevelScene& level, int n) {
    int left = 0, found = 0;
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        if (level.objectState(i) != LevelScene::kHidden) continue;
        int x = 0, y = 0;
        if (!tapPointFor(level, i, x, y)) {
            ++left;
            continue;
        }
        p.tapView(x, y, level.record().hiddenObjects[i].objectImage);
        if (!p.expect(level.objectState(i) == LevelScene::kFound,
                      engine::formatString("level %d: the tap at %d %d does not find object %d", n, x, y, i + 1)))
            return -1;
        ++found;
    }
    if (!p.expect(found > 0 || left == 0, engine::formatString("level %d: %d objects cannot be reached", n, left)))
        return -1;
    return left;
}

enum class Outcome { Completed, LeftMidLevel, Failed };

// Plays level n, in view, up to its completion panel, with the extra action when `extra`.
Outcome playLevel(Player& p, int n, Extra extra) {
    LevelScene* level = arrivedLevel(p, n);
    if (!level) return Outcome::Failed;
    p.comment(engine::formatString("level %d (%s)", n, level->record().backgroundImage));

    Vec2 miss;
    if (!p.expect(missPoint(*level, miss), engine::formatString("level %d: no spot to miss", n))) return Outcome::Failed;
    p.tap(miss, "level: a wrong tap");
    if (!p.expect(level->score() == -5, "the wrong tap does not cost 5")) return Outcome::Failed;

    const int hints = extra == Extra::TenHints ? kQuickHints : 1;
    const int coins = coin;
    for (int i = 1; i <= hints; ++i) {
        p.tapNode(level->hintButton(), hints == 1 ? "level: hint" : engine::formatString("level: hint %d of %d in a row", i, hints));
        if (i < hints) p.wait(1.0 / 60);
    }
    if (!p.expect(coin == coins - 10 * hints, "a hint does not spend its coins")) return Outcome::Failed;
    p.wait(kAfterHint);

    pauseAndLeave(p, *level, extra == Extra::BackKeyResumes);
    if (extra == Extra::Background) {
        p.background();
        p.wait(0.5);
        p.foreground();
        p.wait(kMoment);
    }
    if (!p.ok()) return Outcome::Failed;

    for (int round = 1;; ++round) {
        const int left = tapObjects(p, *level, n);
        if (left < 0) return Outcome::Failed;
        if (round == 1 && (extra == Extra::BackWhilePlaying || extra == Extra::PauseRestart || extra == Extra::PauseHome)) {
            if (extra == Extra::BackWhilePlaying) {
                p.back("level: the back key leaves for the stage choice");
                p.wait(kMoment);
                return p.expect(Player::screen<BounchScreen>() != nullptr, "the back key does not leave the level")
                           ? Outcome::LeftMidLevel
                           : Outcome::Failed;
            }
            p.tapNode(level->pauseButton(), "level: pause");
            p.wait(0.5);
            if (extra == Extra::PauseRestart) {
                p.tapNode(level->pauseRestart(), "pause panel: restart");
                ++p.levelScreens;
                p.wait(kAfterFade);
                return p.expect(Player::screen<LevelScene>() && Player::screen<LevelScene>() != level,
                                "the pause panel's restart builds no new level")
                           ? Outcome::LeftMidLevel
                           : Outcome::Failed;
            }
            p.tapNode(level->pauseHome(), "pause panel: home");
            p.wait(kAfterFade);
            return p.expect(Player::screen<HelloWorld>() != nullptr, "the pause panel's home does not lead home")
                       ? Outcome::LeftMidLevel
                       : Outcome::Failed;
        }
        if (left == 0) break;
        p.comment(engine::formatString("round %d: the found objects fly away first", round + 1));
        p.wait(kBetweenRounds);
    }
    p.wait(kUntilPanel);
    p.expect(level->completionTitle() && level->score() == 5 * kHiddenObjectCount - 5,
             engine::formatString("level %d: no completion panel %.1f s after the last find (score %d)", n,
                                  kUntilPanel, level->score()));
    return p.ok() ? Outcome::Completed : Outcome::Failed;
}

// --- the menus ---

void mainMenuActions(Player& p) {
    HelloWorld* menu = Player::screen<HelloWorld>();
    if (!p.expect(menu != nullptr, "the main menu is not in view")) return;
    p.back("main menu: the back key, handed to the Java side");
    p.wait(kMoment);
    p.tapNode(menu->gearItem(), "settings: open the panel");
    p.wait(kPanelSlide);
    if (!p.expect(menu->panelOpen() == 1 && menu->soundItem()->isEnabled(), "the settings panel does not open")) return;
    p.tapNode(menu->soundItem(), "settings: sound off");
    p.wait(kMoment);
    p.tapNode(menu->soundItem(), "settings: sound on");
    p.wait(kMoment);
    if (!p.expect(music_new == 1, "the sound switch does not switch")) return;
    p.tapNode(menu->shareItem(), "settings: share a screenshot");
    p.wait(kMoment);
    p.shareDone();
    p.wait(kAfterShare - kMoment);
    if (!p.expect(menu->shareItem()->isEnabled(), "the panel is not enabled again after the share")) return;
    p.tapNode(menu->gearItem(), "settings: close the panel");
    p.wait(kPanelSlide);
    p.expect(menu->panelOpen() == 0, "the settings panel does not close");
}

// The main menu's play button: the stage choice, or null.
BounchScreen* playFromMenu(Player& p) {
    HelloWorld* menu = Player::screen<HelloWorld>();
    if (!p.expect(menu != nullptr, "the main menu is not in view")) return nullptr;
    p.tapNode(menu->playSprite(), "main menu: play");
    p.wait(kAfterFade);
    BounchScreen* stages = Player::screen<BounchScreen>();
    p.expect(stages != nullptr, "play does not open the stage choice");
    return stages;
}

// From the stage choice home, by its back key or its back button, and play again.
BounchScreen* homeAndBack(Player& p, BounchScreen* stages, bool byBackKey) {
    if (byBackKey) {
        p.back("stage choice: the back key leads home");
        p.wait(kMoment);
    } else {
        p.tapNode(stages->backButton(), "stage choice: back button");
        p.wait(kAfterFade);
    }
    return playFromMenu(p);
}

// From the main menu into the chooser of `stage`; the first time by every way there is.
void menuToChooser(Player& p, int stage, bool everyWay) {
    BounchScreen* stages = playFromMenu(p);
    if (stages && everyWay) stages = homeAndBack(p, stages, true);
    if (stages && everyWay) stages = homeAndBack(p, stages, false);
    if (!stages) return;
    p.tapNode(stages->stageItem(stage), engine::formatString("stage %d", stage));
    p.wait(kAfterFade);
    LevelChooser* chooser = Player::screen<LevelChooser>();
    if (!p.expect(chooser && chooser->stage() == stage, engine::formatString("stage %d opens no chooser", stage))) return;
    if (everyWay) {
        for (const bool forward : {true, true, false, false}) {
            p.tapNode(forward ? chooser->nextButton() : chooser->previousButton(),
                      forward ? "chooser: next page" : "chooser: previous page");
            p.wait(0.5);
        }
        p.back("chooser: the back key leads to the stage choice");
        p.wait(kMoment);
        stages = Player::screen<BounchScreen>();
        if (!p.expect(stages != nullptr, "the chooser's back key does not lead to the stage choice")) return;
        p.tapNode(stages->stageItem(stage), engine::formatString("stage %d", stage));
        p.wait(kAfterFade);
        chooser = Player::screen<LevelChooser>();
        p.expect(chooser && chooser->page() == LevelChooser::kFirstPage, "the chooser does not open on its first page");
    }
}

// From the chooser in view to level n's page and into the level.
void chooserToLevel(Player& p, int n) {
    LevelChooser* chooser = Player::screen<LevelChooser>();
    if (!p.expect(chooser && chooser->stage() == stageOfLevel(n), "the chooser of the level is not in view")) return;
    while (chooser->page() < levelInStage(n) && p.ok()) {
        const int page = chooser->page();
        p.tapNode(chooser->nextButton(), "chooser: next page");
        p.wait(0.5);
        p.expect(chooser->page() == page + 1, "the chooser's next button does not page");
    }
    p.tapNode(chooser->preview(), engine::formatString("chooser: the preview of level %d", n));
    ++p.levelScreens;
    p.wait(kAfterFade);
}

// From the stage choice into level n.
void stageChoiceToLevel(Player& p, int n) {
    BounchScreen* stages = Player::screen<BounchScreen>();
    if (!p.expect(stages != nullptr, "the stage choice is not in view")) return;
    p.tapNode(stages->stageItem(stageOfLevel(n)), engine::formatString("stage %d", stageOfLevel(n)));
    p.wait(kAfterFade);
    chooserToLevel(p, n);
}

// From the main menu into level n.
void menuToLevel(Player& p, int n, bool everyWay) {
    menuToChooser(p, stageOfLevel(n), everyWay);
    if (p.ok()) chooserToLevel(p, n);
}

// Leaves a completed level by its panel's `item`.
void leavePanel(Player& p, engine::MenuItemImage* item, const std::string& what) {
    p.tapNode(item, what);
    ++p.panelExits;
    p.wait(kAfterFade);
}

bool playThrough(Player& p, int last) {
    // As the first renderer initialisation does: the application, then its launch.
    new GameApplication();
    engine::Application::getInstance()->run();
    p.wait(0.5);
    SplashActivity* splash = Player::screen<SplashActivity>();
    if (!p.expect(splash != nullptr, "the launch shows no splash")) return false;
    p.back("splash: the back key, handed to the Java side");
    p.wait(kMoment);
    p.tap({900, 700}, "splash: a tap beside play");
    p.wait(kMoment);
    p.tapNode(splash->playSprite(), "splash: play");
    p.wait(0.5);
    mainMenuActions(p);
    menuToLevel(p, 1, true);

    for (int n = 1; n <= last && p.ok(); ++n) {
        const Extra extra = extraOf(n);
        Outcome outcome = playLevel(p, n, extra);
        if (outcome == Outcome::LeftMidLevel) {
            // Back in, and this time played to its end.
            if (extra == Extra::BackWhilePlaying) stageChoiceToLevel(p, n);
            if (extra == Extra::PauseHome) menuToLevel(p, n, false);
            if (p.ok()) outcome = playLevel(p, n, Extra::None);
        }
        if (outcome != Outcome::Completed) return false;
        LevelScene* level = Player::screen<LevelScene>();
        if (extra == Extra::CompletionRestart) {
            leavePanel(p, level->restartItem(), "completion panel: restart");
            ++p.levelScreens;
            if (playLevel(p, n, Extra::None) != Outcome::Completed) return false;
            level = Player::screen<LevelScene>();
        }
        if (n == last || levelInStage(n) == kLevelsPerStage) {
            leavePanel(p, level->homeItem(), "completion panel: home");
            if (n < last) menuToLevel(p, n + 1, false);
        } else if (extra == Extra::BackWhenCompleted) {
            p.back("completion panel: the back key leads to the stage choice");
            p.wait(kMoment);
            stageChoiceToLevel(p, n + 1);
        } else {
            leavePanel(p, level->nextItem(), "completion panel: next");
            ++p.levelScreens;
        }
    }
    p.expect(Player::screen<HelloWorld>() != nullptr, "the play-through does not end at the main menu");
    return p.ok();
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
    // The game's layout and timing without the cost of its pictures.
    bench::startHeadlessEngine(1, 1);

    Player player;
    if (!playThrough(player, last)) {
        std::fprintf(stderr, "playthrough_script: %s\n", player.error.c_str());
        return 1;
    }
    std::string script = engine::formatString("# A play-through of levels 1 to %d, written by playthrough_script.\n", last);
    script += engine::formatString("# expects %d level screens and %d completion panels left\n", player.levelScreens,
                                   player.panelExits);
    script += "# Coordinates are view pixels of the 1024 x 768 window, origin top left.\n";
    script += player.text + "quit\n";

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "playthrough_script: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
