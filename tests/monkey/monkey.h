#pragma once
// The monkey: a seeded stream of random events over the whole game, delivered through the same
// entry points the Java side uses (the renderer natives and the share bridge's callbacks), with
// frames of exactly 1/60 s between them. After every input and every run of frames the game
// watch checks the invariants; the first broken one stops the run with a replayable report.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "tests/monkey/game_watch.h"

namespace engine {
class Node;
}

namespace monkey {

// splitmix64: small, fast, and the same sequence on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // 0 to n − 1 (n > 0).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // lo to hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // An index drawn with the given weights (not all 0).
    std::size_t weighted(const std::vector<double>& weights);

private:
    std::uint64_t state_;
};

inline constexpr std::uint64_t kDefaultSeed = 20240613;
inline constexpr int kDefaultEvents = 20000;
// A run of this many events or more, of any seed, must reach every screen, each stage and the
// last level of one (40 seeds of 6,000 events all did).
inline constexpr int kCoverageEvents = 6000;

// The command that replays the run of `seed` up to its event `events` − 1, each event printed.
std::string replayCommand(std::uint64_t seed, int events);

// From here on a crash (a sanitizer's report, or a fatal signal without one) ends with the seed
// and the event that the monkey was running.
void noteEventsOnDeath();

struct Options {
    std::uint64_t seed = kDefaultSeed;
    int events = kDefaultEvents;
    // The surface the application gets at launch (the renderer draws at this size).
    int surfaceWidth = 128;
    int surfaceHeight = 96;
    // Every event on standard output, for a replay.
    bool verbose = false;
};

// The debug log as the monkey sees it: counted, the last lines kept for a report, and the lines
// that tell of a fault (a file that could not be loaded, a refused call) kept apart.
class MonkeyLogSink : public engine::LogSink {
public:
    void debug(std::string_view line) override;
    void android(engine::LogPriority, std::string_view, std::string_view) override;
    void console(std::string_view text) override;
    void messageBox(std::string_view title, std::string_view text) override;

    // Fault lines since the last call.
    std::vector<std::string> takeFaultLines();
    std::string recentLines() const;
    std::size_t lines() const { return lines_; }
    std::size_t messageBoxes() const { return messageBoxes_; }
    std::size_t countOf(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    std::size_t lines_ = 0, messageBoxes_ = 0;
    std::deque<std::string> recent_;
    std::vector<std::string> faults_;
    std::vector<std::pair<std::string, std::size_t>> counted_{{"Image Captured Successfully", 0},
                                                              {"Sharing Done", 0},
                                                              {"View Scale", 0},
                                                              {"nextLevel", 0},
                                                              {"soundflag:=", 0}};
};

struct Counts {
    int aimedTaps = 0, taps = 0, drags = 0, multiTouches = 0, strayTouches = 0;
    int backKeys = 0, otherKeys = 0;
    int backgrounds = 0, surfaces = 0, surfaceChanges = 0;
    int bannerReports = 0, callbacks = 0, idles = 0, browses = 0;
    long long frames = 0;
    std::size_t mostTextures = 0;     // the texture cache's largest count between events
    std::size_t mostLiveInMenus = 0;  // the most textures alive while a menu screen runs alone
    std::string describe() const;
};

class Monkey {
public:
    Monkey(const Options& options, GameWatch& watch, MonkeyLogSink& logs);

    // The application's start as Android makes it: resume, the first renderer initialisation
    // with the surface's size, the surface's size again, and a first frame.
    bool launch();
    // Runs the events; false at the first broken invariant (see failure()).
    bool run();

    const std::string& failure() const { return failure_; }
    const Counts& counts() const { return counts_; }
    int eventsRun() const { return eventsRun_; }
    std::string replayCommand(int events) const {
        return monkey::replayCommand(options_.seed, events);
    }

private:
    struct Target {
        engine::Node* node;
        std::string name;
        double weight;
    };

    void event();
    void note(std::string text);
    // Checks the invariants; false (with failure_ set) when one is broken.
    bool check(const char* after);
    // Records the report of the broken invariants `faults`; returns false.
    bool fail(const char* after, const std::vector<std::string>& faults);
    bool checkBetweenEvents();
    void frames(int count);
    int framesAfterEvent();

    // Inputs, in view pixels of the current surface.
    engine::Vec2 viewOf(engine::Vec2 designPoint) const;
    engine::Vec2 randomViewPoint();
    std::vector<Target> targets();
    // An aimed point when there is a target (and `aim`), else anywhere; `what` names it.
    engine::Vec2 pickPoint(bool aim, std::string& what);
    bool touchBegin(int id, engine::Vec2 point);
    bool touchMove(int id, engine::Vec2 point);
    bool touchEnd(int id, engine::Vec2 point);
    bool touchCancel(int id, engine::Vec2 point);

    bool tap(bool aim);
    bool drag();
    bool multiTouch();
    bool strayTouch();
    bool backKey();
    bool otherKey();
    bool background();
    bool surfaceRecreated();
    bool surfaceChanged();
    bool bannerReports();
    bool callbacks();
    // Pages a level chooser on several times, and perhaps opens the level of the page reached.
    bool browse();
    // A surface size; most often the one the application has.
    void pickSurfaceSize(int& width, int& height);

    Options options_;
    GameWatch& watch_;
    MonkeyLogSink& logs_;
    Random random_;
    Counts counts_;
    int eventIndex_ = -1;
    int eventsRun_ = 0;
    int hangingTouch_ = -1;  // a touch left down by a stray event
    std::string current_;
    std::deque<std::string> history_;
    std::string failure_;
};

}  // namespace monkey
