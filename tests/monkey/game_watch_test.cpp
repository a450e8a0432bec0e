// The monkey's invariants on hand-made snapshots: each fault it is meant to catch is caught, and
// the legal steps of a level pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/level_scene.h"
#include "tests/monkey/game_watch.h"

namespace {

using monkey::GameSnapshot;
using monkey::LevelSnapshot;
using monkey::Screen;

// The checks get only the addresses of these two, so what counts is that they are two objects; the
// values 1 and 2 are not read here.
const int kLevelId = 1;  // the address of a level layer, as far as the checks care
const int kNextLevelId = 2;

// A level scene playing level 3 with score 10 and objects 0 and 1 found, alone on the screen.
GameSnapshot playing() {
    GameSnapshot s;
    s.hasScene = true;
    s.screens.push_back({Screen::Level, &kLevelId, true});
    LevelSnapshot level;
    level.id = &kLevelId;
    level.levelNumber = 3;
    // Must agree with the labels below: two "+5" and no "-5" make 2 × 5 - 0 = 10. A case that
    // changes one without the other breaks the score rule as well as the one it aims at.
    level.score = 10;
    level.states.fill(LevelScene::kHidden);
    level.states[0] = level.states[1] = LevelScene::kFound;
    level.plusLabels = 2;
    level.playState = LevelScene::kPlaying;
    s.levels.push_back(level);
    // No hint has sounded and no build is counted in this snapshot, so the coins stand exactly at
    // a build's 99999.
    s.coin = 99999;
    s.musicNew = 1;
    return s;
}

// All ten found and landed, the panel not up yet.
GameSnapshot allFound() {
    GameSnapshot s = playing();
    LevelSnapshot& level = s.levels[0];
    // States, labels and score move together: ten finds show ten "+5" and 10 × 5 = 50. The play
    // state stays kPlaying from playing(), which makes this the last snapshot before the panel.
    level.states.fill(LevelScene::kFound);
    level.plusLabels = 10;
    level.score = 50;
    return s;
}

// Builds on allFound(), so the score is 50 and its reward 15; the coins become 99999 + 15 =
// 100014. The counter stands at 4 so that the cases below can move it either way.
GameSnapshot completed() {
    GameSnapshot s = allFound();
    LevelSnapshot& level = s.levels[0];
    level.playState = LevelScene::kStopped;
    level.completed = true;
    level.reward = 15;
    level.rewardCounter = 4;
    s.coin += 15;
    return s;
}

// Restarted from the pause panel: the new level fades in (its build set the coins), the old one
// fades out.
GameSnapshot restarting() {
    GameSnapshot s = playing();
    s.inFade = true;
    // The old screen has to be copied here, before `screens` is overwritten with the new one
    // below.
    s.leaving = s.screens;
    s.levels[0].leaving = true;
    s.levels[0].playState = LevelScene::kStopped;
    s.screens = {{Screen::Level, &kNextLevelId, true}};
    LevelSnapshot fresh;
    fresh.id = &kNextLevelId;
    fresh.levelNumber = 3;
    fresh.states.fill(LevelScene::kHidden);
    fresh.playState = LevelScene::kPlaying;
    // The old level stays at index 0 and the new one comes second; cases that start from here
    // reach the leaving level as levels[0]. push_back may move the elements, so no reference into
    // `levels` is held across it.
    s.levels.push_back(fresh);
    // This count is what tells the check that 99999 is the new base for the coins; without it the
    // coins would be measured against the snapshot before.
    ++s.levelBuilds;
    return s;
}

// A legal find in one step: score, state and label change together. `i` must still be hidden, so
// not 0 or 1 after playing(); otherwise the score moves with no object newly found.
void find(GameSnapshot& s, int i) {
    s.levels[0].score += 5;
    s.levels[0].states[std::size_t(i)] = LevelScene::kFound;
    ++s.levels[0].plusLabels;
}

// A legal hint: the coins fall by its cost and its sound is counted once. After playing() that
// leaves 99999 - 10 = 99989.
void hint(GameSnapshot& s) {
    s.coin -= LevelScene::kHintCost;
    ++s.hintSounds;
}

// One transition to judge: `change` edits a copy of what `before` builds, so a case spells out
// only what differs between the two snapshots.
struct Step {
    const char* what;
    std::function<GameSnapshot()> before;  // null: the first snapshot
    std::function<void(GameSnapshot&)> change;
    const char* fault;  // a fragment of the expected fault; null: none
};

TEST(GameWatchInvariants, CatchTheFaultsAndPassTheLegalSteps) {
    const Step steps[] = {
        {"a find", playing, [](GameSnapshot& s) { find(s, 4); }, nullptr},
        {"a find that shows no \"+5\"", playing,
         [](GameSnapshot& s) {
             // The find is legal until its label is taken back: three objects are found, but only
             // the first two labels remain.
             find(s, 4);
             --s.levels[0].plusLabels;
         },
         "3 objects found, 2 \"+5\" shown"},
        {"a wrong tap", playing,
         [](GameSnapshot& s) {
             // Passes because the labels explain the score: 2 × 5 - 1 × 5 = 5, and 10 - 5 = 5.
             s.levels[0].score -= 5;
             ++s.levels[0].minusLabels;
         },
         nullptr},
        {"a miss that costs 10", playing,
         [](GameSnapshot& s) {
             // One "-5" accounts for 10 - 5 = 5, but the score is 0.
             s.levels[0].score -= 10;
             ++s.levels[0].minusLabels;
         },
         "score 0 after 2 finds and 1 misses"},
        {"a miss that costs nothing", playing, [](GameSnapshot& s) { ++s.levels[0].minusLabels; },
         "score 10 after 2 finds and 1 misses"},
        {"a hint", playing, hint, nullptr},
        {"a hint that costs nothing", playing, [](GameSnapshot& s) { ++s.hintSounds; },
         "coin is 99999, expected 99989"},
        {"coins spent without a hint", playing,
         [](GameSnapshot& s) { s.coin -= LevelScene::kHintCost; }, "coin is 99989, expected 99999"},
        {"coins from nowhere", playing, [](GameSnapshot& s) { s.coin += 5; },
         "coin is 100004, expected 99999"},
        {"a score jump", playing,
         [](GameSnapshot& s) {
             // The labels rise with the score, 4 × 5 = 20, so the sum holds and the fault looked
             // for is the size of the step.
             s.levels[0].score += 10;
             s.levels[0].plusLabels += 2;
         },
         "score went from 10 to 20"},
        {"a score without a find", playing,
         [](GameSnapshot& s) {
             s.levels[0].score += 5;
             ++s.levels[0].plusLabels;
         },
         "0 objects found while the score moved by 5"},
        {"a find without score", playing,
         [](GameSnapshot& s) {
             s.levels[0].states[5] = LevelScene::kFound;
             ++s.levels[0].plusLabels;
         },
         "1 objects found while the score moved by 0"},
        {"two finds at once", playing,
         [](GameSnapshot& s) {
             // Two finds add 10; taking 5 back leaves the score 5 higher, as one find would, so
             // the two new finds have to be noticed from the object states.
             find(s, 5);
             find(s, 6);
             s.levels[0].score -= 5;
         },
         "2 objects found at once"},
        {"a found object hidden again", playing,
         [](GameSnapshot& s) { s.levels[0].states[0] = LevelScene::kHidden; },
         "object 0 went from found"},
        {"a state out of range", playing, [](GameSnapshot& s) { s.levels[0].states[9] = 0; },
         "object 9 in state 0"},
        {"a completion that pays its reward", allFound, [](GameSnapshot& s) { s = completed(); },
         nullptr},
        {"a completion that pays nothing", allFound,
         [](GameSnapshot& s) {
             // completed() has already added the reward; taking it off leaves 99999 where 99999 +
             // 15 = 100014 is due.
             s = completed();
             s.coin -= 15;
         },
         "coin is 99999, expected 100014"},
        {"a restart: the new level's build sets the coins", playing,
         [](GameSnapshot& s) { s = restarting(); }, nullptr},
        {"a restart after hints: 99999 again",
         [] {
             GameSnapshot s = playing();
             hint(s);
             return s;
         },
         [](GameSnapshot& s) {
             // restarting() starts from a fresh playing() whose hint count is 0. The count since
             // launch cannot fall, so the one hint heard before is carried over; it was paid
             // before the build and must not be charged again.
             const int heard = s.hintSounds;
             s = restarting();
             s.hintSounds = heard;
         },
         nullptr},
        {"a restart with a hint in the old level's last frames", playing,
         [](GameSnapshot& s) {
             // A hint heard in the same step as a build is charged against the build's 99999, so
             // 99989 is expected while the coins show 99999.
             s = restarting();
             ++s.hintSounds;
         },
         "coin is 99999, expected 99989"},
        {"the level left completes and pays during the fade", restarting,
         [](GameSnapshot& s) {
             LevelSnapshot& left = s.levels[0];
             left.states.fill(LevelScene::kFound);
             left.plusLabels = 10;
             left.score = 50;
             left.completed = true;
             left.reward = 15;
             s.coin += 15;
         },
         "level 3 completed on its way out"},
        {"the level left pays during the fade", restarting, [](GameSnapshot& s) { s.coin += 15; },
         "coin is 100014, expected 99999"},
        {"a build that leaves the coins", allFound,
         [](GameSnapshot& s) {
             // The build is counted but the coins are not set: two hints take 20, which leaves
             // 99979. Their sounds are then taken off the count again, so that no hint explains
             // the loss.
             ++s.levelBuilds;
             hint(s);
             hint(s);
             s.hintSounds -= 2;
         },
         "coin is 99979, expected 99999"},
        {"no scene", playing, [](GameSnapshot& s) { s = GameSnapshot{}; }, "runs no scene"},
        {"two screens outside a fade", playing,
         [](GameSnapshot& s) {
             s.screens.push_back({Screen::MainMenu, nullptr, true});
         },
         "instead of one screen"},
        {"two screens fading in", playing,
         [](GameSnapshot& s) {
             s.inFade = true;
             s.screens.push_back({Screen::Level, nullptr, true});
         },
         "instead of one screen"},
        {"a fade to the main menu", playing,
         [](GameSnapshot& s) {
             s.inFade = true;
             s.leaving = s.screens;
             s.screens = {{Screen::MainMenu, nullptr, true}};
         },
         nullptr},
        {"a screen that does not run", playing,
         [](GameSnapshot& s) { s.screens[0].running = false; }, "not running"},
        {"a chooser page out of range", nullptr,
         [](GameSnapshot& s) {
             // The last two values are the panel flag, 0, and the page, 11.
             s.hasScene = true;
             s.screens = {{Screen::Chooser2, nullptr, true, 0, 11}};
         },
         "level chooser 2: page 11"},
        {"a level that starts played", nullptr, [](GameSnapshot& s) { s = playing(); },
         "level 3 starts with score 10, 2 objects found"},
        {"completion with objects hidden", playing,
         [](GameSnapshot& s) {
             s = completed();
             s.levels[0].states[7] = LevelScene::kHidden;
         },
         "completed with 9 of 10"},
        {"completion while playing on", playing,
         [](GameSnapshot& s) {
             // Score 10 with reward 5 is a consistent pair, and the counter starts at 0, so that
             // the play state is the fault this case looks for.
             s = completed();
             s.levels[0].plusLabels = 2;
             s.levels[0].score = 10;
             s.levels[0].reward = 5;
             s.levels[0].rewardCounter = 0;
             s.levels[0].playState = LevelScene::kPlaying;
         },
         "completed but still playing"},
        {"the wrong reward at completion", playing,
         [](GameSnapshot& s) {
             s = completed();
             s.levels[0].score = 10;
             s.levels[0].reward = 10;
             s.levels[0].rewardCounter = 0;
         },
         "reward 10 for score 10"},
        {"the reward changes", completed, [](GameSnapshot& s) { s.levels[0].reward = 10; },
         "reward went from 15 to 10"},
        {"the count-up goes on", completed, [](GameSnapshot& s) { ++s.levels[0].rewardCounter; },
         nullptr},
        {"the count-up goes back", completed, [](GameSnapshot& s) { --s.levels[0].rewardCounter; },
         "reward count went back"},
        {"a tap after completion", completed,
         [](GameSnapshot& s) {
             s.levels[0].score -= 5;
             ++s.levels[0].minusLabels;
         },
         "while stopped"},
        {"a tap under the pause panel",
         [] {
             // Stopped by a pause, not by completion: the rule against a score that moves while
             // stopped has to hold for both.
             GameSnapshot s = playing();
             s.levels[0].playState = LevelScene::kStopped;
             s.levels[0].pauseFlag = 1;
             return s;
         },
         [](GameSnapshot& s) {
             s.levels[0].score -= 5;
             ++s.levels[0].minusLabels;
         },
         "while stopped"},
        {"a tap after a pause outlived the completion",
         [] {
             // Both snapshots are completed and playing, and no fault is expected: the "still
             // playing" rule concerns the step in which the panel appears, and the tap itself, 50
             // - 5 = 45 with one "-5", is legal.
             GameSnapshot s = completed();
             s.levels[0].playState = LevelScene::kPlaying;
             return s;
         },
         [](GameSnapshot& s) {
             s.levels[0].score -= 5;
             ++s.levels[0].minusLabels;
         },
         nullptr},
        {"the panel goes away", completed,
         [](GameSnapshot& s) {
             s.levels[0].completed = false;
             s.levels[0].reward = s.levels[0].rewardCounter = 0;
         },
         "completion panel went away"},
    };
    for (const Step& step : steps) {
        // Kept in a variable of its own because the check gets its address. For a case without
        // `before` this is an empty snapshot that only serves as the start for `change`.
        const GameSnapshot before = step.before ? step.before() : GameSnapshot{};
        GameSnapshot now = before;
        step.change(now);
        const std::vector<std::string> faults =
            monkey::checkInvariants(step.before ? &before : nullptr, now);
        // Joined into one text, since a change may break several rules at once: an expected fault
        // needs to be among them, while a legal step must give none.
        std::string all;
        for (const std::string& f : faults) all += f + "; ";
        if (!step.fault) {
            EXPECT_TRUE(faults.empty()) << step.what << ": " << all;
        } else {
            EXPECT_NE(all.find(step.fault), std::string::npos) << step.what << ": " << all;
        }
    }
}

}  // namespace
