#pragma once
// What the monkey watches: a snapshot of the running game after every input and every run of
// frames, the invariants between two snapshots, and the screens reached.
//
// Snapshots are plain values so that the invariants can be checked (and tested) without a game.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/node.h"
#include "level/level_record.h"

namespace monkey {

enum class Screen { Splash, MainMenu, StageChoice, Chooser1, Chooser2, Chooser3, Level, Other };
const char* screenName(Screen screen);

struct LevelSnapshot {
    const void* id = nullptr;  // the layer; the watch keeps it alive, so the address stays its own
    int levelNumber = 0;
    int score = 0;
    std::array<int, kHiddenObjectCount> states{};
    int playState = 0;
    int pauseFlag = 0;
    bool completed = false;  // the completion panel is built
    int reward = 0;
    int rewardCounter = 0;
    bool leaving = false;  // in the scene fading out
    // The "+5" and "-5" that rose from finds and misses; they stay in the layer.
    int plusLabels = 0, minusLabels = 0;
};

struct ScreenSnapshot {
    Screen kind = Screen::Other;
    const void* id = nullptr;
    bool running = false;
    int panelOpen = 0;  // the main menu's settings panel
    int page = 0;       // a level chooser's page
};

struct GameSnapshot {
    bool hasScene = false;
    bool inFade = false;
    // The screens of the running scene, or of the scene fading in; the scene fading out.
    std::vector<ScreenSnapshot> screens;
    std::vector<ScreenSnapshot> leaving;
    std::vector<LevelSnapshot> levels;  // of both scenes
    int coin = 0;
    int soundflag = 0;
    int musicNew = 0;
    // Hints taken since the launch, as the player hears them: a hint plays its sound exactly when
    // it spends its coins (sound stays on: no control of the game turns it off).
    int hintSounds = 0;
    // Levels built since the launch; each build sets `coin` to 99999. A build comes with the tap
    // that asks for it, a frame before its scene runs.
    int levelBuilds = 0;
};

// One line: the screens, and each level's score, finds and state.
std::string describe(const GameSnapshot& snapshot);

// Every level's build sets `coin` to this.
inline constexpr int kCoinsAtABuild = 99999;

// Broken invariants between `previous` (null for the first snapshot) and `now`, in words;
// empty when all hold. `coin` must be exactly what the hints and rewards since the last level's
// build left of 99999, and each level's score 5 for each "+5" it showed less 5 for each "-5".
std::vector<std::string> checkInvariants(const GameSnapshot* previous, const GameSnapshot& now);

// How often each screen was entered, and what happened inside.
struct Coverage {
    std::map<Screen, int> entered;
    int settingsPanelOpened = 0;
    std::map<int, int> levelsBuilt;  // level number → times entered
    int pauses = 0;
    std::set<int> levelsCompleted;
    int completions = 0;
    int finds = 0;
    int misses = 0;
    int hints = 0;
    std::string describe() const;
    // What a run of the default length or longer must have reached, in words; empty when it
    // did: every screen, a level of each stage and the last level of one, a pause, a completion.
    std::vector<std::string> missing() const;
};

// Takes snapshots of the running game and checks each against the one before.
class GameWatch {
public:
    // Reads the director's running scene and the shared values.
    GameSnapshot snapshot();
    // Snapshot, check and count; the broken invariants, empty when all hold. `levelBuilds`: the
    // level builds so far, which the debug log tells (a build writes "soundflag:= %d").
    std::vector<std::string> check(int levelBuilds);
    const Coverage& coverage() const { return coverage_; }
    const GameSnapshot& last() const { return last_; }
    // Lets the screens of the last snapshot go (the end of the run).
    void release() { held_.clear(); }

private:
    // The snapshot; `layers`, when given, receives the screen layers read.
    GameSnapshot read(std::vector<engine::Node*>* layers);
    void count(const GameSnapshot& now);

    bool hasLast_ = false;
    GameSnapshot last_;
    int hintSounds_ = 0;
    // The screens of the last snapshot, retained so that no new screen can take their address.
    std::vector<engine::RefPtr<engine::Node>> held_;
    Coverage coverage_;
};

}  // namespace monkey
