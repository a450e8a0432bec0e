/*
 * Watches the running game from outside: GameWatch::check reads screens, levels, coins and sound
 * events into a snapshot, holds it against fixed rules and against the snapshot before it, and
 * returns every broken rule as a line of text. The same two snapshots then feed a coverage tally,
 * which can tell what a run has not reached yet. Screens and levels are matched between snapshots
 * by address. Reading empties the audio engine's event list, so hint sounds are kept as a running
 * total and a step is judged by the difference.
 */
#include "tests/monkey/game_watch.h"

#include "assets/catalog.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"

namespace monkey {

namespace {

using engine::formatString;

// Tells a screen by its class, and a chooser by its stage() as well. Null, a plain node and a
// chooser with a stage outside 1 to 3 all give Other, which readScene passes over.
Screen kindOf(const engine::Node* node) {
    if (dynamic_cast<const SplashActivity*>(node)) return Screen::Splash;
    if (dynamic_cast<const HelloWorld*>(node)) return Screen::MainMenu;
    if (dynamic_cast<const BounchScreen*>(node)) return Screen::StageChoice;
    if (dynamic_cast<const LevelScene*>(node)) return Screen::Level;
    if (const auto* chooser = dynamic_cast<const LevelChooser*>(node)) {
        switch (chooser->stage()) {
            case 1: return Screen::Chooser1;
            case 2: return Screen::Chooser2;
            case 3: return Screen::Chooser3;
            default: return Screen::Other;
        }
    }
    return Screen::Other;
}

// Takes finds and misses from two sources: the object states and score of the level, and the "+5"
// and "-5" labels among its direct children. checkLevel then holds the one against the other, so a
// label under another parent would go uncounted and show up as a fault.
LevelSnapshot levelOf(const LevelScene& level, bool leaving) {
    LevelSnapshot s;
    s.leaving = leaving;
    for (const engine::Node* child : level.getChildren()) {
        const auto* label = dynamic_cast<const engine::Label*>(child);
        // The HUD's own labels may read "-5" too: the score does after a first miss.
        if (!label || label == level.scoreLabel() || label == level.coinsLabel() ||
            label == level.hintsLabel() || label == level.rewardLabel())
            continue;
        if (label->getString() == "+5") ++s.plusLabels;
        if (label->getString() == "-5") ++s.minusLabels;
    }
    // Kept as an identity only: findLevel compares the address and nothing here reads through it.
    s.id = &level;
    s.levelNumber = level.record().levelNumber;
    s.score = level.score();
    for (int i = 0; i < kHiddenObjectCount; ++i) s.states[std::size_t(i)] = level.objectState(i);
    s.playState = level.playState();
    s.pauseFlag = level.pauseFlag();
    // The title's existence is what marks a level as completed.
    s.completed = level.completionTitle() != nullptr;
    s.reward = level.reward();
    s.rewardCounter = level.rewardCounter();
    return s;
}

// The screen layers among the scene's children; a scene nested where a screen belongs (a fade
// inside a fade) counts as a screen of kind Other.
void readScene(engine::Scene* scene, std::vector<ScreenSnapshot>& screens,
               std::vector<LevelSnapshot>& levels, std::vector<engine::Node*>* layers,
               bool leaving) {
    // A null scene adds nothing. For the running side this leaves the list empty, which
    // checkInvariants reports as "none".
    if (!scene) return;
    if (dynamic_cast<engine::TransitionFade*>(scene)) {
        screens.push_back({Screen::Other, scene, scene->isRunning()});
        return;
    }
    for (engine::Node* child : scene->getChildren()) {
        const Screen kind = kindOf(child);
        if (kind == Screen::Other) continue;
        // panelOpen and page are filled in below only for the classes that have them; on other
        // screens they keep their defaults.
        ScreenSnapshot screen{kind, child, child->isRunning()};
        if (const auto* menu = dynamic_cast<const HelloWorld*>(child))
            screen.panelOpen = menu->panelOpen();
        if (const auto* chooser = dynamic_cast<const LevelChooser*>(child))
            screen.page = chooser->page();
        if (const auto* level = dynamic_cast<const LevelScene*>(child))
            levels.push_back(levelOf(*level, leaving));
        // Added only after its fields are set, because the list stores a copy.
        screens.push_back(screen);
        if (layers) layers->push_back(child);
    }
}

std::string namesOf(const std::vector<ScreenSnapshot>& screens) {
    std::string names;
    for (const ScreenSnapshot& s : screens)
        names += std::string(names.empty() ? "" : ", ") + screenName(s.kind);
    return names.empty() ? "none" : names;
}

// The result points into the snapshot's own list, so it holds only while that snapshot is neither
// changed nor destroyed. Null means the level was not seen there.
const LevelSnapshot* findLevel(const GameSnapshot& snapshot, const void* id) {
    for (const LevelSnapshot& level : snapshot.levels)
        if (level.id == id) return &level;
    return nullptr;
}

const ScreenSnapshot* findScreen(const GameSnapshot& snapshot, const void* id) {
    // Both lists are searched, so that a screen which was fading out a step ago is not taken for a
    // newly entered one.
    for (const auto* list : {&snapshot.screens, &snapshot.leaving})
        for (const ScreenSnapshot& screen : *list)
            if (screen.id == id) return &screen;
    return nullptr;
}

int foundCount(const LevelSnapshot& level) {
    int found = 0;
    // A comparison adds 1 or 0, so the sum is the number of found objects.
    for (int state : level.states) found += state == LevelScene::kFound;
    return found;
}

// The rules one snapshot must meet by itself, with no knowledge of the step before. Faults are
// appended, so one bad state can yield several lines.
void checkLevel(const LevelSnapshot& now, std::vector<std::string>& faults) {
    const int n = now.levelNumber;
    if (n < 1 || n > kLevelCount) faults.push_back(formatString("a level scene runs level %d", n));
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const int state = now.states[std::size_t(i)];
        if (state != LevelScene::kHidden && state != LevelScene::kFound)
            faults.push_back(formatString("level %d: object %d in state %d", n, i, state));
    }
    if (now.playState != LevelScene::kPlaying && now.playState != LevelScene::kStopped)
        faults.push_back(formatString("level %d: play state %d", n, now.playState));
    // Negative scores pass when they are multiples of 5: -5 % 5 is 0, while -3 % 5 is -3 and is
    // reported.
    if (now.score % 5 != 0)
        faults.push_back(formatString("level %d: score %d is no multiple of 5", n, now.score));
    // Each find shows "+5" and each miss "-5": the score is what they add up to.
    if (now.plusLabels != foundCount(now))
        faults.push_back(formatString("level %d: %d objects found, %d \"+5\" shown", n,
                                      foundCount(now), now.plusLabels));
    // Four finds and two misses must give 5 * 4 - 5 * 2 = 10.
    if (now.score != 5 * now.plusLabels - 5 * now.minusLabels)
        faults.push_back(formatString("level %d: score %d after %d finds and %d misses", n,
                                      now.score, now.plusLabels, now.minusLabels));
    if (now.completed) {
        if (foundCount(now) != kHiddenObjectCount)
            faults.push_back(formatString("level %d: completed with %d of 10 objects found", n,
                                          foundCount(now)));
        if (now.reward != 5 && now.reward != 10 && now.reward != 15)
            faults.push_back(formatString("level %d: reward %d", n, now.reward));
        // The counter may stand anywhere from 0 up to the reward, since the count may still be
        // under way when the snapshot is taken.
        if (now.rewardCounter < 0 || now.rewardCounter > now.reward)
            faults.push_back(formatString("level %d: reward counted to %d of %d", n,
                                          now.rewardCounter, now.reward));
    } else if (now.reward != 0 || now.rewardCounter != 0) {
        faults.push_back(formatString("level %d: reward %d (counted %d) before completion", n,
                                      now.reward, now.rewardCounter));
    }
}

// The rules for the same level scene in two successive snapshots. They allow one scoring touch
// between two checks: two finds in one step would move the score by 10 and be reported, so a
// caller has to check after each touch.
void checkLevelStep(const LevelSnapshot& before, const LevelSnapshot& now,
                    std::vector<std::string>& faults) {
    const int n = now.levelNumber;
    if (before.levelNumber != n)
        faults.push_back(
            formatString("the scene of level %d now runs level %d", before.levelNumber, n));
    // A miss moves the score by -5, a find by 5, and anything else a level does must leave it
    // alone.
    const int step = now.score - before.score;
    if (step != 0 && step != 5 && step != -5)
        faults.push_back(
            formatString("level %d: score went from %d to %d", n, before.score, now.score));
    int newlyFound = 0;
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const int was = before.states[std::size_t(i)], is = now.states[std::size_t(i)];
        // Found is final. Only the change from hidden to found counts as a find below.
        if (was == LevelScene::kFound && is != LevelScene::kFound)
            faults.push_back(formatString("level %d: object %d went from found to %d", n, i, is));
        if (was == LevelScene::kHidden && is == LevelScene::kFound) ++newlyFound;
    }
    if (newlyFound > 1)
        faults.push_back(formatString("level %d: %d objects found at once", n, newlyFound));
    // Either both hold or neither does. A miss has no new find and a step of -5, so both sides are
    // false and it passes. Two finds with a step of 10 pass here too, but the checks above have
    // already reported them.
    if ((newlyFound == 1) != (step == 5))
        faults.push_back(formatString("level %d: %d objects found while the score moved by %d", n,
                                      newlyFound, step));
    // Touches score only while the level plays. (A pause panel still up when the level completes,
    // as after a return to the foreground, can be left into play again: taps then score anew.)
    if (step != 0 && before.playState != LevelScene::kPlaying)
        faults.push_back(formatString("level %d: score moved by %d while stopped", n, step));
    // Judged only in the step in which the completion appears. The score can change later while
    // the reward stays, so comparing them in every step would report faults that are none.
    if (!before.completed && now.completed) {
        if (now.playState != LevelScene::kStopped)
            faults.push_back(formatString("level %d: completed but still playing", n));
        if (now.reward != LevelScene::rewardForScore(now.score))
            faults.push_back(
                formatString("level %d: reward %d for score %d", n, now.reward, now.score));
    }
    // From here on completion is final: the panel stays, the reward keeps its value and the
    // counter may only rise or stand still.
    if (before.completed) {
        if (!now.completed)
            faults.push_back(formatString("level %d: the completion panel went away", n));
        if (now.reward != before.reward)
            faults.push_back(
                formatString("level %d: reward went from %d to %d", n, before.reward, now.reward));
        if (now.rewardCounter < before.rewardCounter)
            faults.push_back(formatString("level %d: reward count went back from %d to %d", n,
                                          before.rewardCounter, now.rewardCounter));
    }
}

}  // namespace

const char* screenName(Screen screen) {
    // There is no default case, so a compiler can warn when a new kind of screen has no name. The
    // return after the switch serves a value outside the enum.
    switch (screen) {
        case Screen::Splash: return "splash";
        case Screen::MainMenu: return "main menu";
        case Screen::StageChoice: return "stage choice";
        case Screen::Chooser1: return "level chooser 1";
        case Screen::Chooser2: return "level chooser 2";
        case Screen::Chooser3: return "level chooser 3";
        case Screen::Level: return "level";
        case Screen::Other: return "other";
    }
    return "?";
}

// Returns an empty list when every rule holds. previous is null at the first check; the rules
// about a step are then left out and the coins are judged as at a level's build.
std::vector<std::string> checkInvariants(const GameSnapshot* previous, const GameSnapshot& now) {
    std::vector<std::string> faults;
    // Without a scene the other rules are not judged, so this one fault stands for the whole
    // state.
    if (!now.hasScene) {
        faults.emplace_back("the director runs no scene");
        return faults;
    }
    // The size is compared first, so front() is never called on an empty list.
    if (now.screens.size() != 1 || now.screens.front().kind == Screen::Other)
        faults.push_back(formatString("%s runs %s instead of one screen",
                                      now.inFade ? "the scene fading in" : "the scene",
                                      namesOf(now.screens).c_str()));
    // The scene going out may hold one known screen or none at all.
    if (now.leaving.size() > 1 ||
        (!now.leaving.empty() && now.leaving.front().kind == Screen::Other))
        faults.push_back(
            formatString("the scene fading out holds %s", namesOf(now.leaving).c_str()));
    if (!now.inFade && !now.leaving.empty())
        faults.emplace_back("a scene fades out without a fade");
    for (const ScreenSnapshot& screen : now.screens) {
        if (!screen.running)
            faults.push_back(formatString("the %s is in the running scene but not running",
                                          screenName(screen.kind)));
        if (screen.panelOpen != 0 && screen.panelOpen != 1)
            faults.push_back(formatString("main menu: settings panel flag %d", screen.panelOpen));
        // The page is judged only for choosers, as other screens have none.
        const bool chooser = screen.kind == Screen::Chooser1 || screen.kind == Screen::Chooser2 ||
                             screen.kind == Screen::Chooser3;
        if (chooser &&
            (screen.page < LevelChooser::kFirstPage || screen.page > LevelChooser::kLastPage))
            faults.push_back(formatString("%s: page %d", screenName(screen.kind), screen.page));
    }
    // The coins: 99999 at each level's build, less 10 for each hint heard, plus the reward of
    // the level whose build set them when it completes. A level on its way out pays nothing.
    const int hints = previous ? now.hintSounds - previous->hintSounds : now.hintSounds;
    // A build's reset comes before any hint of the step: input waits for the fade to end.
    const bool built = !previous || now.levelBuilds > previous->levelBuilds;
    int rewards = 0;
    for (const LevelSnapshot& level : now.levels) {
        const LevelSnapshot* before = previous ? findLevel(*previous, level.id) : nullptr;
        // Pays once, in the step in which a known level turns completed. A level first seen
        // already completed adds nothing here and is reported further down as a bad start.
        if (before && !before->completed && level.completed) {
            if (level.leaving)
                faults.push_back(
                    formatString("level %d completed on its way out", level.levelNumber));
            else
                rewards += level.reward;
        }
    }
    // built is true whenever previous is null, so the other branch can read previous->coin.
    const int base = built ? kCoinsAtABuild : previous->coin;
    // With 500 coins before, two hints at 10 each and a completion paying 15, the step must end at
    // 500 - 20 + 15 = 495.
    const int expected = base - LevelScene::kHintCost * hints + rewards;
    if (hints < 0) faults.push_back(formatString("%d hint sounds unheard", -hints));
    if (now.coin != expected)
        faults.push_back(formatString("coin is %d, expected %d (%d%s, %d hints, rewards %d)",
                                      now.coin, expected, base,
                                      built ? " at a level's build" : " before", hints, rewards));
    if (now.soundflag != 0 && now.soundflag != 1)
        faults.push_back(formatString("soundflag is %d", now.soundflag));
    if (now.musicNew != 0 && now.musicNew != 1)
        faults.push_back(formatString("music_new is %d", now.musicNew));

    // The list holds the level fading out as well as the one coming in, so both are judged. A
    // level with no earlier record must be in its starting state: no score, nothing found, not
    // completed, not paused.
    for (const LevelSnapshot& level : now.levels) {
        checkLevel(level, faults);
        const LevelSnapshot* before = previous ? findLevel(*previous, level.id) : nullptr;
        if (before) {
            checkLevelStep(*before, level, faults);
        } else if (level.score != 0 || foundCount(level) != 0 || level.completed ||
                   level.pauseFlag != 0) {
            faults.push_back(formatString("level %d starts with score %d, %d objects found%s%s",
                                          level.levelNumber, level.score, foundCount(level),
                                          level.completed ? ", completed" : "",
                                          level.pauseFlag ? ", paused" : ""));
        }
    }
    return faults;
}

// Gives one line such as "fading in level, fading out level chooser 1; level 3: score 10, 2 found,
// playing; coin 99999".
std::string describe(const GameSnapshot& s) {
    if (!s.hasScene) return "no scene";
    std::string text = (s.inFade ? "fading in " : "") + namesOf(s.screens);
    if (!s.leaving.empty()) text += ", fading out " + namesOf(s.leaving);
    for (const LevelSnapshot& level : s.levels)
        text += formatString(
            "; level %d: score %d, %d found, %s%s%s", level.levelNumber, level.score,
            foundCount(level), level.playState == LevelScene::kPlaying ? "playing" : "stopped",
            level.pauseFlag ? ", pause panel" : "", level.completed ? ", completion panel" : "");
    return text + formatString("; coin %d", s.coin);
}

std::string Coverage::describe() const {
    // Looks the screen up with find because this method is const and operator[] would insert an
    // entry for a screen never entered.
    auto times = [this](Screen s) {
        auto it = entered.find(s);
        return it == entered.end() ? 0 : it->second;
    };
    std::string text;
    for (Screen s : {Screen::Splash, Screen::MainMenu, Screen::StageChoice, Screen::Chooser1,
                     Screen::Chooser2, Screen::Chooser3, Screen::Level})
        text += formatString("  %-16s entered %d times\n", screenName(s), times(s));
    text += formatString("  settings panel   opened %d times\n", settingsPanelOpened);
    text += formatString("  levels           %zu of %d played:", levelsBuilt.size(), kLevelCount);
    // Each level is followed by its number of builds: " 12(3)" means level 12 was built three
    // times.
    for (const auto& [n, count] : levelsBuilt) text += formatString(" %d(%d)", n, count);
    text += formatString("\n  objects          %d found, %d wrong taps, %d hints\n", finds, misses,
                         hints);
    text += formatString("  pause panel      shown %d times\n", pauses);
    text += formatString("  completion panel shown %d times, levels:", completions);
    for (int n : levelsCompleted) text += formatString(" %d", n);
    text += "\n";
    return text;
}

// Names each goal the run has not reached, so an empty list means that all of them were met. Only
// the tally is consulted, not the current state of the game.
std::vector<std::string> Coverage::missing() const {
    std::vector<std::string> missing;
    for (Screen s : {Screen::Splash, Screen::MainMenu, Screen::StageChoice, Screen::Chooser1,
                     Screen::Chooser2, Screen::Chooser3, Screen::Level})
        if (!entered.count(s)) missing.push_back(std::string("the ") + screenName(s));
    constexpr int kStageCount = kLevelCount / kLevelsPerStage;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // lower_bound finds the first built level at or above the stage's first number, and the
        // stage is covered if that level does not lie past its last. Were a stage to hold 10
        // levels, stage 2 would search from 11 and accept up to 20.
        const auto first = levelsBuilt.lower_bound(kLevelsPerStage * (stage - 1) + 1);
        if (first == levelsBuilt.end() || first->first > kLevelsPerStage * stage)
            missing.push_back(formatString("a level of stage %d", stage));
    }
    bool lastOfAStage = false;
    // One stage's final level is enough; the goal does not ask for the last level of every stage.
    for (int stage = 1; stage <= kStageCount; ++stage)
        lastOfAStage = lastOfAStage || levelsBuilt.count(kLevelsPerStage * stage);
    if (!lastOfAStage) missing.emplace_back("the last level of a stage");
    if (settingsPanelOpened == 0) missing.emplace_back("the settings panel opened");
    if (pauses == 0) missing.emplace_back("a pause");
    if (completions == 0) missing.emplace_back("a completed level");
    if (misses == 0) missing.emplace_back("a miss");
    if (hints == 0) missing.emplace_back("a hint");
    return missing;
}

// Takes no hold on the layers and leaves the last checked snapshot as it is. It still empties the
// sound events, whose hints stay in the running total, so the next check counts them in its step.
GameSnapshot GameWatch::snapshot() {
    return read(nullptr);
}

GameSnapshot GameWatch::read(std::vector<engine::Node*>* layers) {
    // The engine keeps every sound call; taken and forgotten here, so that a long run's memory
    // stays flat.
    auto& audio = engine::AudioEngine::instance();
    for (const engine::AudioEngine::Event& event : audio.events())
        if (event.kind == engine::AudioEngine::Event::Kind::PlayEffect &&
            event.file == assets::level::hintSound.file)
            ++hintSounds_;
    // Cleared after the loop has counted the hints and before the next read. Events left in the
    // list would be counted twice, and the coin rule would expect too few coins.
    audio.clearEvents();
    GameSnapshot s;
    s.hintSounds = hintSounds_;
    s.coin = coin;
    s.soundflag = soundflag;
    s.musicNew = music_new;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    s.hasScene = running != nullptr;
    // During a fade both scenes are read: the one coming in goes to screens, the one going out to
    // leaving, and their levels share one list told apart by a flag. With no running scene the
    // cast gives null and the other branch adds nothing.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running)) {
        s.inFade = true;
        readScene(fade->getInScene(), s.screens, s.levels, layers, false);
        readScene(fade->getOutScene(), s.leaving, s.levels, layers, true);
    } else {
        readScene(running, s.screens, s.levels, layers, false);
    }
    return s;
}

std::vector<std::string> GameWatch::check(int levelBuilds) {
    // These layers are retained until the next check. While they live, no new node can be given
    // one of their addresses, so an equal address in the next snapshot means the same object and
    // not a new one in its old place.
    std::vector<engine::Node*> layers;
    GameSnapshot now = read(&layers);
    // The number of builds comes from the caller, since the snapshot is read without it. It has to
    // be set before the check, which decides by it whether the coins were reset.
    now.levelBuilds = levelBuilds;
    std::vector<std::string> faults = checkInvariants(hasLast_ ? &last_ : nullptr, now);
    // Like the check above it, this compares with last_, so both must run before last_ is
    // replaced.
    count(now);
    // Retain the new ones before the old ones go: a screen in both stays alive throughout.
    std::vector<engine::RefPtr<engine::Node>> held(layers.begin(), layers.end());
    // After the swap the local list owns the previous layers and lets go of them when the method
    // returns.
    held_.swap(held);
    last_ = std::move(now);
    hasLast_ = true;
    return faults;
}

// Turns two successive snapshots into tallies by counting changes and not states, so a panel open
// over many checks counts once.
void GameWatch::count(const GameSnapshot& now) {
    const GameSnapshot* before = hasLast_ ? &last_ : nullptr;
    coverage_.hints += before ? now.hintSounds - before->hintSounds : now.hintSounds;
    // Only running or incoming screens are tallied; one on its way out was counted when it came
    // in.
    for (const ScreenSnapshot& screen : now.screens) {
        const ScreenSnapshot* was = before ? findScreen(*before, screen.id) : nullptr;
        // A new address is a new entry, so returning to the main menu through a freshly built
        // layer counts again.
        if (!was) {
            ++coverage_.entered[screen.kind];
            if (screen.panelOpen == 1) ++coverage_.settingsPanelOpened;
        } else if (was->panelOpen == 0 && screen.panelOpen == 1) {
            ++coverage_.settingsPanelOpened;
        }
    }
    for (const LevelSnapshot& level : now.levels) {
        const LevelSnapshot* was = before ? findLevel(*before, level.id) : nullptr;
        // A level seen for the first time counts as built. There is no earlier state to subtract,
        // so the other tallies begin with its next snapshot.
        if (!was) {
            ++coverage_.levelsBuilt[level.levelNumber];
            continue;
        }
        if (was->pauseFlag == 0 && level.pauseFlag == 1) ++coverage_.pauses;
        if (!was->completed && level.completed) {
            ++coverage_.completions;
            coverage_.levelsCompleted.insert(level.levelNumber);
        }
        // Added up over the steps, the differences give the level's totals. Finds come from the
        // object states and misses from the "-5" labels.
        coverage_.finds += foundCount(level) - foundCount(*was);
        coverage_.misses += level.minusLabels - was->minusLabels;
    }
}

}  // namespace monkey
