/*
 * Plays the game with random input drawn from one seed and stops at the first rule found broken.
 * launch() brings the game up and has to come before run(), which picks an event by weight,
 * carries it out, lets some frames pass and checks again. Input goes in mostly through the
 * renderer natives, and check() then joins the broken invariants of the watch with the fault lines
 * the log sink has gathered. fail() turns them into a report with the latest events, log lines and
 * a replay command. Since replay rests on the seed, the order of random draws is part of the
 * behaviour.
 */
#include "tests/monkey/monkey.h"

#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/drawing_thread_queue.h"
#include "engine/core/ref.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/director/gl_view.h"
#include "engine/director/transition.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "shell/java_callbacks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Picks the way noteEventsOnDeath() works: with this defined, the sanitizer's runtime calls
// writeDeathNote() and the signal handler is not compiled at all.
#define BRISQUEL_MONKEY_SANITIZED 1
#endif

// The renderer natives, as the Java side calls them. None of these reads its JNIEnv.
extern "C" {
// Declared by hand, so each signature must be kept equal to its definition: C linkage leaves the
// parameters out of the symbol, and the linker would accept a mismatch in silence.
void Java_org_tavrik_lib_TavrikRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
void Java_org_tavrik_lib_TavrikRenderer_nativeRender(JNIEnv*, jclass);
void Java_org_tavrik_lib_TavrikRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_org_tavrik_lib_TavrikRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint, jfloat, jfloat);
jboolean Java_org_tavrik_lib_TavrikRenderer_nativeKeyDown(JNIEnv*, jclass, jint);
void Java_org_tavrik_lib_TavrikRenderer_nativeOnPause(JNIEnv*, jclass);
void Java_org_tavrik_lib_TavrikRenderer_nativeOnResume(JNIEnv*, jclass);
void Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass, jint, jint);
}

namespace monkey {

namespace {

using engine::formatString;
using engine::Vec2;

// Android's KEYCODE_BACK.
constexpr int kBackKeyCode = 4;

// Words of the engine's and the game's log lines that tell of a fault.
constexpr std::string_view kFaultWords[] = {
    "could not", "cannot",   "refused",  "ignored", "stopped by", "dropped", "threw",
    "corrupt",   "no level", "opens no", "bad ",    "failed",     "unknown"};
// Lines of that kind that the monkey itself brings about: a touch id begun twice and the
// impossible surface sizes it reports.
constexpr std::string_view kExpectedLines[] = {"began again", "glview: frame size"};

// The expected fragments are tried first and win: a line with "glview: frame size" passes even
// when it also holds "refused". The search is case-sensitive and finds fragments inside words,
// hence the space after "bad".
bool isFaultLine(std::string_view line) {
    for (std::string_view expected : kExpectedLines)
        if (line.find(expected) != std::string_view::npos) return false;
    for (std::string_view word : kFaultWords)
        if (line.find(word) != std::string_view::npos) return true;
    return false;
}

engine::Director* director() {
    return engine::Director::getInstance();
}

// Drawn, inside the design area, with a box to aim at.
bool shown(engine::Node* node) {
    // A node is drawn only if every ancestor is visible too, so the walk goes up to the root.
    for (engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const engine::Rect box = node->getBoundingBox();
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(box.size.width > 0.f) || !(box.size.height > 0.f)) return false;
    engine::Node* parent = node->getParent();
    // The bounding box is in the parent's coordinates, so it is the parent that converts its
    // centre; a node without a parent is taken to be in world coordinates already.
    const Vec2 centre(box.getMidX(), box.getMidY());
    const Vec2 world = parent ? parent->convertToWorldSpace(centre) : centre;
    const engine::Size design = director()->getWinSize();
    return world.x >= 0.f && world.x <= design.width && world.y >= 0.f && world.y <= design.height;
}

// Adds the descendants but not `node` itself. It goes on below a node that is not shown: children
// of an empty or off-screen node may be shown themselves, while those of a hidden one fail in
// shown() through their ancestor.
void collectShown(engine::Node* node, std::vector<engine::Node*>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (shown(child)) out.push_back(child);
        collectShown(child, out);
    }
}

// Banner texts: mostly what a phone reports, then the edges of the number reading.
struct BannerText {
    const char* text;  // null: a null Java string
    // Relative to the sum of the table, which is 36: "90" with its 6 is one draw in six.
    double weight;
};
constexpr BannerText kBannerTexts[] = {
    {"90", 6}, {"100", 4}, {"85", 3}, {"95", 3}, {" 88", 1}, {"+92", 1}, {"0", 1}, {"1", 1},
    {"-1", 1}, {"-90", 1}, {"", 1}, {nullptr, 1}, {"abc", 1}, {"12abc", 1}, {"90%", 1},
    {"\t\n 75", 1}, {"0x5A", 1}, {"1e3", 1}, {"2147483647", 1}, {"2147483648", 1},
    {"-2147483648", 1}, {"99999999999999999999999999", 1}, {"-99999999999999999999999999", 1},
    {"\xd9\xa1\xd9\xa2", 1},  // Arabic-Indic digits: not decimal digits here
};

// The kinds of event, and how often each comes.
enum class Kind {
    // run() casts the index drawn from kKindWeights to this type, so the order here and the order
    // of the weights must match, and a new kind needs a weight at the same place.
    AimedTap, Tap, Drag, MultiTouch, StrayTouch, BackKey, OtherKey,
    Background, Surface, Resize, Banner, Callbacks, Idle, Browse
};
// The sum is 106, so an aimed tap comes in 44 of 106 events, about 42 in a hundred, and a resize
// in fewer than one.
const std::vector<double> kKindWeights = {44, 16, 8, 3, 2, 2, 1, 3, 2, 1, 5, 3, 2, 14};

}  // namespace

// --- Random -------------------------------------------------------------------------------

std::uint64_t Random::next() {
    // This is SplitMix64: the state moves on by a constant, and the mixing below works on a copy.
    // The unsigned overflow is meant to wrap. Equal seeds give equal sequences, which replay
    // relies on.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Walks the weights and takes each one off the drawn point until it falls inside one. With {3, 2,
// 1} and a point of 4: 4 is not below 3, 1 is left, 1 is below 2, so index 1. A weight of zero is
// passed over by the loop.
std::size_t Random::weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double at = unit() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (at < weights[i]) return i;
        at -= weights[i];
    }
    // Reached when rounding leaves the point at or past the end of the last weight. The list must
    // not be empty, or size() - 1 would wrap; pickPoint() checks that before it calls.
    return weights.size() - 1;
}

// --- MonkeyLogSink ------------------------------------------------------------------------

void MonkeyLogSink::debug(std::string_view line) {
    // The helper threads of bannerReports() and callbacks() call into the game, the latter while
    // frames run, so what the sink gathers is guarded by the mutex.
    std::lock_guard lock(mutex_);
    ++lines_;
    recent_.emplace_back(line);
    if (recent_.size() > 16) recent_.pop_front();
    // At most 32 fault lines are held until takeFaultLines() empties the list, so an error logged
    // in every frame cannot make the report grow without bound.
    if (isFaultLine(line) && faults_.size() < 32) faults_.emplace_back(line);
    // A line adds one to each fragment it contains, however often the fragment occurs in it.
    for (auto& [fragment, count] : counted_)
        if (line.find(fragment) != std::string_view::npos) ++count;
}

void MonkeyLogSink::android(engine::LogPriority, std::string_view, std::string_view) {}

void MonkeyLogSink::console(std::string_view text) {
    // Console text only feeds the counters: it is neither searched for fault words nor kept among
    // the recent lines.
    std::lock_guard lock(mutex_);
    for (auto& [fragment, count] : counted_)
        if (text.find(fragment) != std::string_view::npos) ++count;
}

void MonkeyLogSink::messageBox(std::string_view, std::string_view) {
    std::lock_guard lock(mutex_);
    ++messageBoxes_;
}

std::vector<std::string> MonkeyLogSink::takeFaultLines() {
    std::lock_guard lock(mutex_);
    // Handing the lines out and emptying the list happen under one lock, so a line is reported
    // once, and one that arrives meanwhile waits for the next check.
    return std::exchange(faults_, {});
}

// Builds its own text under the lock, already indented for the report that fail() writes.
std::string MonkeyLogSink::recentLines() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const std::string& line : recent_) text += "    " + line + "\n";
    return text;
}

// Compares for equality with the fragments in counted_, and answers 0 for one that is not among
// them. The before-and-after differences in bannerReports() and callbacks() depend on theirs being
// listed.
std::size_t MonkeyLogSink::countOf(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& [counted, count] : counted_)
        if (counted == fragment) return count;
    return 0;
}

// --- Counts -------------------------------------------------------------------------------

std::string Counts::describe() const {
    // 3600 frames make a minute at 60 frames a second, which turns the frame count into minutes of
    // play.
    return formatString(
        "  taps %d aimed, %d anywhere; drags %d; multi-touches %d; stray touches %d\n"
        "  back keys %d, other keys %d; backgrounds %d; surfaces made again %d, resized %d\n"
        "  banner reports %d, video and share callbacks %d; idle spells %d; chooser browses %d\n"
        "  frames %lld (%.1f minutes of play); most textures cached %zu, alive on a menu %zu\n",
        aimedTaps, taps, drags, multiTouches, strayTouches, backKeys, otherKeys, backgrounds,
        surfaces, surfaceChanges, bannerReports, callbacks, idles, browses, frames,
        double(frames) / 3600.0, mostTextures, mostLiveInMenus);
}

// --- Monkey -------------------------------------------------------------------------------

Monkey::Monkey(const Options& options, GameWatch& watch, MonkeyLogSink& logs)
    : options_(options), watch_(watch), logs_(logs), random_(options.seed) {}

// `events` is how many events to run, not the index of the last: events count from 0, so reaching
// event 41 again takes 42.
std::string replayCommand(std::uint64_t seed, int events) {
    return formatString(
        "BRISQUEL_MONKEY_SEED=%llu BRISQUEL_MONKEY_EVENTS=%d BRISQUEL_MONKEY_VERBOSE=1 "
        "ctest --test-dir <build> -R '^monkey_tests$' -V",
        static_cast<unsigned long long>(seed), events);
}

// --- the note a crash leaves ----------------------------------------------------------------

namespace {

// Written at every event and read by the crash handlers, which must not allocate.
char g_deathNote[512] = "monkey: died before the first event\n";

// May run inside a signal handler, so it sticks to write(), which is async-signal-safe, where
// printf and the like are not.
void writeDeathNote() {
    const ssize_t written = ::write(STDERR_FILENO, g_deathNote, std::strlen(g_deathNote));
    (void)written;
}

#if !defined(BRISQUEL_MONKEY_SANITIZED)
// Puts the default action back before it raises the signal again: the process then still dies of
// that signal, as whoever started it expects, and does not come back into this handler.
void onFatalSignal(int signal) {
    writeDeathNote();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

// The text is made up in advance because replayCommand() allocates, which a crash handler must not
// do. snprintf cuts it to the buffer and always ends it with a zero, so the strlen in
// writeDeathNote() stays inside.
void setDeathNote(std::uint64_t seed, int event, int events) {
    std::snprintf(g_deathNote, sizeof g_deathNote,
                  "monkey: died in event %d of %d of seed %llu; replay: %s\n", event, events,
                  static_cast<unsigned long long>(seed), replayCommand(seed, event + 1).c_str());
}

}  // namespace

void noteEventsOnDeath() {
#if defined(BRISQUEL_MONKEY_SANITIZED)
    // The sanitizer calls this when it is about to end the process, so its own report of the error
    // is kept.
    __sanitizer_set_death_callback(writeDeathNote);
#else
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(signal, onFatalSignal);
#endif
}

bool Monkey::launch() {
    note("launch");
    // Android resumes the view before its surface exists; the game has not started yet.
    Java_org_tavrik_lib_TavrikRenderer_nativeOnResume(nullptr, nullptr);
    // The order Android keeps for a new surface: it is created first, then its size is reported.
    Java_org_tavrik_lib_TavrikRenderer_nativeInit(nullptr, nullptr, options_.surfaceWidth,
                                                  options_.surfaceHeight);
    Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(
        nullptr, nullptr, options_.surfaceWidth, options_.surfaceHeight);
    // With no application there is nothing to run frames on or to check, so the failure text is
    // set here without going through check().
    if (!engine::Application::getInstance()) {
        failure_ = "monkey: the first renderer initialisation made no application";
        return false;
    }
    // One frame has to pass first: checkBetweenEvents() demands an empty job queue and autorelease
    // pool, and it is the frame that empties them.
    frames(1);
    return checkBetweenEvents();
}

bool Monkey::run() {
    for (eventIndex_ = 0; eventIndex_ < options_.events; ++eventIndex_) {
        // Comes before the event is drawn, so that a crash anywhere inside it is reported under
        // its own number.
        setDeathNote(options_.seed, eventIndex_, options_.events);
        bool ok = true;
        // Each kind makes its random draws in a fixed order. One draw more, or two swapped,
        // changes every later event of a given seed, and a replay command noted earlier then leads
        // elsewhere.
        switch (Kind(random_.weighted(kKindWeights))) {
            case Kind::AimedTap: ok = tap(true); break;
            case Kind::Tap: ok = tap(false); break;
            case Kind::Drag: ok = drag(); break;
            case Kind::MultiTouch: ok = multiTouch(); break;
            case Kind::StrayTouch: ok = strayTouch(); break;
            case Kind::BackKey: ok = backKey(); break;
            case Kind::OtherKey: ok = otherKey(); break;
            case Kind::Background: ok = background(); break;
            case Kind::Surface: ok = surfaceRecreated(); break;
            case Kind::Resize: ok = surfaceChanged(); break;
            case Kind::Banner: ok = bannerReports(); break;
            case Kind::Callbacks: ok = callbacks(); break;
            case Kind::Browse: ok = browse(); break;
            case Kind::Idle: {
                const int count = random_.between(30, 90);
                note(formatString("idle for %d frames", count));
                ++counts_.idles;
                frames(count);
                break;
            }
        }
        if (!ok) return false;
        // The frames come before the check because the effects of the event, such as queued jobs
        // and pooled objects, are settled by a frame.
        frames(framesAfterEvent());
        if (!checkBetweenEvents()) return false;
        if (options_.verbose) std::printf("          %s\n", describe(watch_.last()).c_str());
        // Counts finished events only; one that fails returns above.
        ++eventsRun_;
    }
    return true;
}

// Each event calls this before its first input, since fail() names the current text as the
// culprit. Only the latest 12 stay for the report. The text is passed on as an argument, not as a
// format, so a "%" in a banner text does no harm.
void Monkey::note(std::string text) {
    current_ = eventIndex_ < 0 ? text : formatString("#%d %s", eventIndex_, text.c_str());
    history_.push_back(current_);
    if (history_.size() > 12) history_.pop_front();
    if (options_.verbose) std::printf("monkey: %s\n", current_.c_str());
}

// Called after single touches as well as after whole events, which ties a fault to the step that
// caused it. Both sources are always read, so log lines do not linger and get blamed on a later
// step.
bool Monkey::check(const char* after) {
    // The watch learns of level builds from this count: each build logs one line with the
    // fragment, and that resets the coins the watch expects.
    std::vector<std::string> faults = watch_.check(int(logs_.countOf("soundflag:=")));
    for (std::string& line : logs_.takeFaultLines()) faults.push_back("log line: " + line);
    return faults.empty() || fail(after, faults);
}

// Returns false in every case, so that a caller can write `return fail(...)` and end the run. The
// report goes to failure_ and is not printed here.
bool Monkey::fail(const char* after, const std::vector<std::string>& faults) {
    const std::string where = eventIndex_ < 0 ? std::string("the launch")
                                              : formatString("event %d of %d (%s)", eventIndex_,
                                                             options_.events, current_.c_str());
    std::string report = formatString("monkey: seed %llu, %s: broken after %s:\n",
                                      static_cast<unsigned long long>(options_.seed), where.c_str(),
                                      after);
    for (const std::string& fault : faults) report += "  - " + fault + "\n";
    report += "  last events:\n";
    for (const std::string& text : history_) report += "    " + text + "\n";
    report += "  last log lines:\n" + logs_.recentLines();
    // The index counts from 0 and the command wants a number of events, hence the + 1. A failure
    // at launch has a negative index, and the maximum keeps the number at 1 or more.
    report += "  replay: " + replayCommand(std::max(eventIndex_ + 1, 1)) + "\n";
    failure_ = report;
    return false;
}

bool Monkey::checkBetweenEvents() {
    if (!check("the frames after it")) return false;
    // Hides the member function of the same name for the rest of this method, and fills in the
    // step and the list for a single fault.
    auto fail = [this](const std::string& why) { return this->fail("the frames after it", {why}); };
    // A frame runs what other threads queued and drains the pool; nothing may be left over.
    if (const std::size_t pending = engine::DrawingThreadQueue::instance().pendingCount())
        return fail(
            formatString("%zu jobs still queued for the drawing thread after a frame", pending));
    // Tested after the frame has run: an object still in the pool here was put there outside a
    // frame or left behind by one, and would live longer than meant.
    if (const std::size_t pooled = engine::AutoreleasePool::instance().size())
        return fail(formatString("%zu objects left in the autorelease pool after a frame", pooled));
    if (!director()->isAnimating()) return fail("the frame loop is stopped in the foreground");
    // A screen and the one fading in hold a few dozen pictures; the cache keeps no more.
    const std::size_t textures = director()->getTextureCache().cachedCount();
    // Recorded before the limit is tested, so that the final counts also show the number that
    // broke it.
    counts_.mostTextures = std::max(counts_.mostTextures, textures);
    if (textures > 64) return fail(formatString("%zu textures in the cache", textures));
    // On a menu screen alone, nothing of an earlier level may be alive: its pictures, and the
    // texture of every label it made, went with its scene.
    const GameSnapshot& now = watch_.last();
    // During a fade two scenes are alive and may both hold textures, so the tighter limit waits
    // until one screen stands alone and it is not a level.
    if (!now.inFade && now.screens.size() == 1 && now.screens.front().kind != Screen::Level) {
        const std::size_t live = engine::Texture::liveCount();
        counts_.mostLiveInMenus = std::max(counts_.mostLiveInMenus, live);
        if (live > 48)
            return fail(formatString("%zu textures alive on the %s", live,
                                     screenName(now.screens.front().kind)));
    }
    return true;
}

// A count of 0 does nothing, which taps that are not held rely on. Frames asked for in the
// background are counted too.
void Monkey::frames(int count) {
    for (int i = 0; i < count; ++i)
        Java_org_tavrik_lib_TavrikRenderer_nativeRender(nullptr, nullptr);
    counts_.frames += count;
}

int Monkey::framesAfterEvent() {
    // Mostly a frame or two, as a quick finger leaves them; now and then long enough for a fade
    // or a flight to the bar to end.
    const double r = random_.unit();
    // The shares are 65 in 100 for one frame, 25 for 2 to 5, 8 for 6 to 20, and the last 2 for 21
    // to 60.
    if (r < 0.65) return 1;
    if (r < 0.9) return random_.between(2, 5);
    if (r < 0.98) return random_.between(6, 20);
    return random_.between(21, 60);
}

// --- inputs -------------------------------------------------------------------------------

Vec2 Monkey::viewOf(Vec2 p) const {
    const engine::GLView* view = engine::GLView::sharedOpenGLView();
    // Design y runs upwards and view y downwards, hence the flip before scaling. With a design
    // height of 768 and both scales at 0.5, the point (100, 700) becomes (50, 34).
    return {p.x * view->getScaleX(),
            (view->getDesignResolutionSize().height - p.y) * view->getScaleY()};
}

Vec2 Monkey::randomViewPoint() {
    // Asked for at each call, because a resize event may have changed the size since the last one.
    const engine::Size frame = engine::GLView::sharedOpenGLView()->getFrameSize();
    // Now and then far off the surface, as a broken touch screen might report.
    if (random_.chance(0.01))
        return {float(random_.between(-100000, 100000)), float(random_.between(-100000, 100000))};
    // Reaches a twentieth of the size past each edge: on a width of 1000, x lies between -50 and
    // 1050, so that touches just off the surface come up as well.
    return {float(frame.width * (-0.05 + 1.1 * random_.unit())),
            float(frame.height * (-0.05 + 1.1 * random_.unit()))};
}

std::vector<Monkey::Target> Monkey::targets() {
    std::vector<Target> list;
    engine::Scene* scene = director()->getRunningScene();
    // A fade gives no targets, and pickPoint() then falls back to a point anywhere: input still
    // arrives during a fade, only without aim.
    if (!scene || dynamic_cast<engine::TransitionFade*>(scene)) return list;
    // Leaves out null and hidden nodes, so the calls below can name controls that exist only at
    // times, such as those of the pause panel.
    auto add = [&list](engine::Node* node, std::string name, double weight) {
        if (node && weight > 0 && shown(node)) list.push_back({node, std::move(name), weight});
    };
    for (engine::Node* child : scene->getChildren()) {
        if (auto* splash = dynamic_cast<SplashActivity*>(child)) {
            add(splash->playSprite(), "splash play", 1);
        } else if (auto* menu = dynamic_cast<HelloWorld*>(child)) {
            add(menu->playSprite(), "main menu play", 3);
            add(menu->gearItem(), "gear", 2);
            add(menu->soundItem(), "sound switch", 1);
            // The screenshot is drawn at full size: the dearest tap of the game.
            add(menu->shareItem(), "share", 0.3);
        } else if (auto* stages = dynamic_cast<BounchScreen*>(child)) {
            for (int stage = 1; stage <= 3; ++stage)
                add(stages->stageItem(stage), formatString("stage %d", stage), 2);
            add(stages->backButton(), "stage choice back", 1);
        } else if (auto* chooser = dynamic_cast<LevelChooser*>(child)) {
            add(chooser->preview(), formatString("preview of page %d", chooser->page()), 3);
            add(chooser->nextButton(), "chooser next", 2);
            add(chooser->previousButton(), "chooser previous", 1);
            add(chooser->backButton(), "chooser back", 0.7);
        } else if (auto* level = dynamic_cast<LevelScene*>(child)) {
            // Hidden objects stay targets while play is stopped, only rarely: a tap on one must
            // then change nothing, and that needs trying too.
            const bool playing = level->playState() == LevelScene::kPlaying;
            for (int i = 0; i < kHiddenObjectCount; ++i)
                if (level->objectState(i) == LevelScene::kHidden)
                    add(level->object(i), formatString("object %d", i), playing ? 6 : 0.5);
            add(level->hintButton(), "hint", 0.7);
            add(level->pauseButton(), "pause", 0.7);
            add(level->pauseResume(), "pause resume", 4);
            add(level->pauseHome(), "pause home", 1);
            add(level->pauseRestart(), "pause restart", 1);
            add(level->nextItem(), "next", 3);
            add(level->homeItem(), "home", 1);
            add(level->restartItem(), "restart", 1);
        }
        // The first child that yields a target ends the search.
        if (!list.empty()) {
            // Sometimes any picture of the screen, whatever it does: all of them weigh as much
            // as two controls.
            std::vector<engine::Node*> everything;
            // Starts below the child, so a control can be listed twice, once by name and once as a
            // picture. Dividing by the size shares out the 2.0: with 40 pictures, each weighs
            // 0.05. With none, the loop does not run and nothing is divided.
            collectShown(child, everything);
            for (engine::Node* node : everything)
                list.push_back({node, "a picture", 2.0 / double(everything.size())});
            return list;
        }
    }
    return list;
}

Vec2 Monkey::pickPoint(bool aim, std::string& what) {
    std::vector<Target> list = aim ? targets() : std::vector<Target>{};
    // Taken both when no aim was asked for and when the screen offers nothing to aim at.
    if (list.empty()) {
        const Vec2 p = randomViewPoint();
        what = formatString("(%.1f, %.1f)", double(p.x), double(p.y));
        return p;
    }
    std::vector<double> weights;
    for (const Target& t : list) weights.push_back(t.weight);
    // The node is a plain pointer, good only until a frame may change the scene; nothing runs
    // between targets() and its last use here.
    const Target& target = list[random_.weighted(weights)];
    // Inside the middle half of its box, in case its edges lie under a neighbour.
    const engine::Rect box = target.node->getBoundingBox();
    // Between a quarter and three quarters of each side: a box that starts at 200 and is 100 wide
    // gives x from 225 to 275.
    const Vec2 inBox(box.getMinX() + box.size.width * float(0.25 + 0.5 * random_.unit()),
                     box.getMinY() + box.size.height * float(0.25 + 0.5 * random_.unit()));
    engine::Node* parent = target.node->getParent();
    // Goes from the parent's coordinates to the world and from there to the surface, where touches
    // are reported.
    const Vec2 p = viewOf(parent ? parent->convertToWorldSpace(inBox) : inBox);
    what = formatString("%s at (%.1f, %.1f)", target.name.c_str(), double(p.x), double(p.y));
    return p;
}

bool Monkey::touchBegin(int id, Vec2 p) {
    Java_org_tavrik_lib_TavrikRenderer_nativeTouchesBegin(nullptr, nullptr, id, p.x, p.y);
    // Checked before any frame runs, so that whatever the touch handler does at once is caught
    // apart from what the next frames do.
    return check("a touch began");
}

// The moves and cancels come as Java arrays, which need a JVM: the director takes them as the
// natives would hand them on.
bool Monkey::touchMove(int id, Vec2 p) {
    director()->handleTouchesMove({id}, {p});
    return check("a touch moved");
}

bool Monkey::touchEnd(int id, Vec2 p) {
    Java_org_tavrik_lib_TavrikRenderer_nativeTouchesEnd(nullptr, nullptr, id, p.x, p.y);
    return check("a touch ended");
}

bool Monkey::touchCancel(int id, Vec2 p) {
    director()->handleTouchesCancel({id}, {p});
    return check("a touch was cancelled");
}

bool Monkey::tap(bool aim) {
    const int id = random_.chance(0.8) ? 0 : random_.between(1, 3);
    std::string what;
    const Vec2 p = pickPoint(aim, what);
    // Held for 0 frames, the touch begins and ends between the same two frames, as a very quick
    // tap does.
    const int held = random_.chance(0.6) ? 0 : random_.between(1, 4);
    // A finger rarely lifts exactly where it landed.
    const Vec2 lift = random_.chance(0.2) ? Vec2(p.x + float(random_.between(-3, 3)),
                                                 p.y + float(random_.between(-3, 3)))
                                          : p;
    note(formatString("tap %s, touch %d held %d frames", what.c_str(), id, held));
    // Goes by what was asked for: a tap meant to be aimed counts as aimed even when there was no
    // target and the point was random.
    ++(aim ? counts_.aimedTaps : counts_.taps);
    if (!touchBegin(id, p)) return false;
    frames(held);
    return touchEnd(id, lift);
}

bool Monkey::drag() {
    std::string from, to;
    const Vec2 a = pickPoint(random_.chance(0.5), from);
    const Vec2 b = pickPoint(random_.chance(0.3), to);
    const int steps = random_.between(2, 10);
    const bool cancel = random_.chance(0.15);
    note(formatString("drag from %s to %s in %d moves%s", from.c_str(), to.c_str(), steps,
                      cancel ? ", cancelled" : ""));
    ++counts_.drags;
    if (!touchBegin(0, a)) return false;
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to 1, so the last move lands on the end point, and the end or cancel
        // that follows comes at the same place.
        const float t = float(i) / float(steps);
        if (!touchMove(0, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return false;
        // With 0 frames, several moves reach the game between two frames.
        frames(random_.between(0, 1));
    }
    return cancel ? touchCancel(0, b) : touchEnd(0, b);
}

bool Monkey::multiTouch() {
    const int fingers = random_.between(2, 3);
    std::vector<Vec2> points;
    std::string what;
    for (int i = 0; i < fingers; ++i) {
        std::string one;
        points.push_back(pickPoint(random_.chance(0.6), one));
        what += (i ? " and " : "") + one;
    }
    const int held = random_.between(0, 2);
    const bool pinch = random_.chance(0.4);
    const bool reverse = random_.chance(0.5);
    note(formatString("%d fingers on %s, held %d frames%s", fingers, what.c_str(), held,
                      pinch ? ", pinched together" : ""));
    ++counts_.multiTouches;
    std::vector<int> ids;
    for (int i = 0; i < fingers; ++i) {
        // The ids are 1 to 3, so finger i of `points` has id i + 1; the moves and lifts below keep
        // to that pairing.
        ids.push_back(i + 1);
        if (!touchBegin(i + 1, points[std::size_t(i)])) return false;
    }
    frames(held);
    if (pinch) {
        // One move event for all fingers, each halfway to the first, as Android reports them.
        for (std::size_t i = 1; i < points.size(); ++i)
            points[i] = {(points[i].x + points[0].x) / 2, (points[i].y + points[0].y) / 2};
        // Ids and points go in as parallel lists. The first finger stays where it is; one at x =
        // 300 with the first at 100 moves to 200.
        director()->handleTouchesMove(ids, points);
        if (!check("the fingers moved")) return false;
    }
    for (int k = 0; k < fingers; ++k) {
        // Lifts the fingers in the order they came or backwards: with three, 1, 2, 3 or 3, 2, 1.
        const int i = reverse ? fingers - 1 - k : k;
        if (!touchEnd(i + 1, points[std::size_t(i)])) return false;
    }
    return true;
}

bool Monkey::browse() {
    // Taps at random rarely page a chooser far before one of them opens a level: a player
    // looking for a level pages on. Elsewhere, an aimed tap.
    engine::Scene* scene = director()->getRunningScene();
    LevelChooser* chooser = nullptr;
    if (scene && !dynamic_cast<engine::TransitionFade*>(scene))
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<LevelChooser*>(child)) chooser = found;
    // Both buttons are needed for the plan, so without either it becomes a plain aimed tap, which
    // counts as a tap and not as a browse.
    if (!chooser || !shown(chooser->nextButton()) || !shown(chooser->preview())) return tap(true);
    const int pages = random_.between(1, kLevelsPerStage);
    const bool open = random_.chance(0.5);
    note(formatString("page on %d times in level chooser %d from page %d%s", pages,
                      chooser->stage(), chooser->page(), open ? ", then open the level" : ""));
    ++counts_.browses;
    auto middleOf = [this](engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const Vec2 centre(box.getMidX(), box.getMidY());
        engine::Node* parent = node->getParent();
        return viewOf(parent ? parent->convertToWorldSpace(centre) : centre);
    };
    for (int i = 0; i < pages; ++i) {
        // Worked out anew for each tap, since the frames in between may have moved the button.
        const Vec2 p = middleOf(chooser->nextButton());
        if (!touchBegin(0, p) || !touchEnd(0, p)) return false;
        frames(random_.between(1, 4));
    }
    if (!open) return true;
    const Vec2 p = middleOf(chooser->preview());
    // Only the tap is made here; the frames in which the level opens are those run() adds after
    // the event.
    return touchBegin(0, p) && touchEnd(0, p);
}

// Ids 5 to 8 are used by no other event, so touches without a beginning or an end cannot be mixed
// up with real ones. The last case takes id 0 on purpose.
bool Monkey::strayTouch() {
    const Vec2 p = randomViewPoint();
    ++counts_.strayTouches;
    switch (random_.below(5)) {
        case 0:
            note(formatString("touch 7 ends at (%.1f, %.1f) without beginning", double(p.x),
                              double(p.y)));
            return touchEnd(7, p);
        case 1:
            note(formatString("touch 8 cancelled at (%.1f, %.1f) without beginning", double(p.x),
                              double(p.y)));
            return touchCancel(8, p);
        case 2:
            note(formatString("touch 5 begins at (%.1f, %.1f) and stays down", double(p.x),
                              double(p.y)));
            // Stays down across later events until case 3 draws its end. Drawing this case again
            // first begins id 5 twice, which is why "began again" is among the expected log lines.
            hangingTouch_ = 5;
            return touchBegin(5, p);
        case 3:
            if (hangingTouch_ < 0) {
                note("touch 6 moves without beginning");
                return touchMove(6, p);
            }
            note(formatString("touch %d, left down, ends", hangingTouch_));
            // Clears the field as it passes the id on, so the touch counts as lifted even if the
            // check after it fails.
            return touchEnd(std::exchange(hangingTouch_, -1), p);
        default:
            note(formatString("touch 0 begins twice at (%.1f, %.1f)", double(p.x), double(p.y)));
            return touchBegin(0, p) && touchBegin(0, p) && touchEnd(0, p);
    }
}

bool Monkey::backKey() {
    note("back key");
    ++counts_.backKeys;
    // The native's result tells whether the key was taken; here it must be, and for the codes in
    // otherKey() it must not.
    if (!Java_org_tavrik_lib_TavrikRenderer_nativeKeyDown(nullptr, nullptr, kBackKeyCode)) {
        return fail("the event", {"the back key was not taken"});
    }
    return check("the back key");
}

bool Monkey::otherKey() {
    // Holds no 4, the back key's code, so that being taken is a fault for each of these. -1 and
    // 99999 lie far from the usual codes.
    static constexpr int kCodes[] = {0, 3, 24, 25, 66, 82, 111, -1, 99999};
    const int code = kCodes[random_.below(int(std::size(kCodes)))];
    note(formatString("key %d", code));
    ++counts_.otherKeys;
    if (Java_org_tavrik_lib_TavrikRenderer_nativeKeyDown(nullptr, nullptr, code)) {
        return fail("the event", {formatString("key %d was taken as the back key", code)});
    }
    return check("another key");
}

bool Monkey::background() {
    const int away = random_.between(0, 20);
    const bool touch = random_.chance(0.2);
    const bool recreate = random_.chance(0.3);
    const bool twice = random_.chance(0.05);
    int width = 0, height = 0;
    // Drawn even when the surface will not be made again, so this event uses up the same draws
    // either way.
    pickSurfaceSize(width, height);
    note(formatString(
        "into the background%s for %d frames%s%s", twice ? " twice" : "", away,
        touch ? ", a tap meanwhile" : "",
        recreate ? formatString(", surface made again at %d x %d", width, height).c_str() : ""));
    ++counts_.backgrounds;
    Java_org_tavrik_lib_TavrikRenderer_nativeOnPause(nullptr, nullptr);
    // A second pause with no resume between has to change nothing; it is matched by a second
    // resume below.
    if (twice) Java_org_tavrik_lib_TavrikRenderer_nativeOnPause(nullptr, nullptr);
    if (!check("going into the background")) return false;
    if (director()->isAnimating()) {
        return fail("the event", {"the frame loop runs in the background"});
    }
    // The renderer may still be asked for frames while the game is paused, and must bear it.
    frames(away);
    if (touch) {
        const Vec2 p = randomViewPoint();
        if (!touchBegin(0, p) || !touchEnd(0, p)) return false;
    }
    if (recreate) {
        // Done while still paused, so the game meets its new surface before it is told to go on.
        Java_org_tavrik_lib_TavrikRenderer_nativeInit(nullptr, nullptr, width, height);
        Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(nullptr, nullptr, width, height);
        if (!check("the surface was made again")) return false;
    }
    Java_org_tavrik_lib_TavrikRenderer_nativeOnResume(nullptr, nullptr);
    if (twice) Java_org_tavrik_lib_TavrikRenderer_nativeOnResume(nullptr, nullptr);
    if (!check("coming back to the foreground")) return false;
    // Two separate states: the frame loop must be running again and the director must not be
    // paused, even after a doubled pause.
    if (!director()->isAnimating() || director()->isPaused()) {
        return fail("the event",
                    {formatString("back in the foreground, the director is %s",
                                  director()->isPaused() ? "paused" : "not animating")});
    }
    return true;
}

void Monkey::pickSurfaceSize(int& width, int& height) {
    static constexpr int kSizes[][2] = {{320, 240},   {192, 256}, {1280, 720}, {64, 48},
                                        {2048, 1536}, {0, 0},     {-1, 100}};
    // Mostly the size the run started with; otherwise one of seven, among them 0 x 0 and -1 x 100,
    // which are the cause of the expected "glview: frame size" lines.
    if (random_.chance(0.7)) {
        width = options_.surfaceWidth;
        height = options_.surfaceHeight;
        return;
    }
    const auto& size = kSizes[random_.below(int(std::size(kSizes)))];
    width = size[0];
    height = size[1];
}

bool Monkey::surfaceRecreated() {
    int width = 0, height = 0;
    pickSurfaceSize(width, height);
    note(formatString("surface made again at %d x %d", width, height));
    ++counts_.surfaces;
    // Kept only to compare addresses afterwards. No frame runs in between, so the scene has no
    // reason to change unless the new surface built the game again.
    engine::Scene* before = director()->getRunningScene();
    engine::Application* application = engine::Application::getInstance();
    Java_org_tavrik_lib_TavrikRenderer_nativeInit(nullptr, nullptr, width, height);
    Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(nullptr, nullptr, width, height);
    if (director()->getRunningScene() != before ||
        engine::Application::getInstance() != application) {
        return fail("the event", {"a new surface rebuilt the game"});
    }
    return check("the surface was made again");
}

bool Monkey::surfaceChanged() {
    int width = 0, height = 0;
    pickSurfaceSize(width, height);
    note(formatString("surface resized to %d x %d", width, height));
    ++counts_.surfaceChanges;
    Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(nullptr, nullptr, width, height);
    return check("the surface changed");
}

bool Monkey::bannerReports() {
    std::vector<double> weights;
    for (const BannerText& t : kBannerTexts) weights.push_back(t.weight);
    struct Report {
        bool null;
        std::string text;
    };
    std::vector<Report> reports;
    std::string what;
    const int count = random_.between(1, 3);
    for (int i = 0; i < count; ++i) {
        Report report{false, ""};
        // Of 20 draws, one gives a very long number, one gives random bytes and 18 come from the
        // table.
        const int kind = random_.below(20);
        if (kind == 0) {
            // One digit repeated up to 20000 times. The note gives only the length, which keeps
            // the event history readable.
            report.text.assign(std::size_t(random_.between(1000, 20000)),
                               char('0' + random_.below(10)));
            what += formatString(" [%zu digits]", report.text.size());
        } else if (kind == 1) {
            // Bytes from 1 to 255: a zero would end the C string early.
            for (int k = random_.between(1, 40); k > 0; --k)
                report.text += char(random_.between(1, 255));
            what += formatString(" [%zu random bytes]", report.text.size());
        } else {
            const BannerText& t = kBannerTexts[random_.weighted(weights)];
            // Null needs a flag of its own, because a std::string can hold an empty text but not a
            // null pointer.
            report.null = !t.text;
            if (t.text) report.text = t.text;
            what += t.text ? formatString(" \"%s\"", t.text) : std::string(" null");
        }
        reports.push_back(std::move(report));
    }
    note("banner reports from another thread:" + what);
    counts_.bannerReports += count;
    const std::size_t before = logs_.countOf("View Scale");
    // The Java side's own thread; joined before the next frame, so that a replay lands every
    // report on the same frame.
    std::thread java([&reports] {
        for (const Report& r : reports) onBannerRoom(r.null ? nullptr : r.text.c_str());
    });
    java.join();
    // The reports are queued by the other thread and carried out by a frame on this one, so the
    // count below makes sense only after it.
    frames(1);
    if (!check("the banner reports")) return false;
    const std::size_t done = logs_.countOf("View Scale") - before;
    // Each report must be applied exactly once, the null and unreadable ones included; both a lost
    // one and a doubled one show here.
    if (done != std::size_t(count)) {
        return fail("the event", {formatString("%d banner reports, %zu applied", count, done)});
    }
    return true;
}

bool Monkey::callbacks() {
    enum Callback { Available, Shown, Share };
    std::vector<Callback> calls;
    std::string what;
    int boxes = 0, shares = 0;
    for (int i = random_.between(1, 6); i > 0; --i) {
        // The cast relies on the three values running from 0 to 2, the range below(3) gives.
        const auto call = Callback(random_.below(3));
        calls.push_back(call);
        what += call == Available ? " video available"
                : call == Shown   ? " video shown"
                                  : " share done";
        (call == Share ? shares : boxes) += 1;
    }
    const int during = random_.between(1, 4);
    note(formatString("callbacks from another thread during %d frames:%s", during, what.c_str()));
    counts_.callbacks += int(calls.size());
    // Both counts are read before the thread starts; read later, they might already include some
    // of its effects.
    const std::size_t boxesBefore = logs_.messageBoxes();
    const std::size_t sharesBefore = logs_.countOf("Sharing Done");
    // These race the frames: their effects do not depend on the frame they land on.
    std::thread java([&calls] {
        for (Callback call : calls) {
            if (call == Available)
                onVideoAvailable();
            else if (call == Shown)
                onVideoShown();
            else
                onShareDone();
            // Gives the frames a chance to come between two callbacks, so that the calls spread
            // over them.
            std::this_thread::yield();
        }
    });
    frames(during);
    java.join();
    // After the join nothing more can be queued, so this frame deals with whatever came after the
    // last one before it.
    frames(1);
    if (!check("the callbacks")) return false;
    const std::size_t boxesShown = logs_.messageBoxes() - boxesBefore;
    const std::size_t sharesLogged = logs_.countOf("Sharing Done") - sharesBefore;
    // Each video callback owes one message box and each share one log line. Only the totals are
    // compared, since the frame they land on varies from run to run.
    if (boxesShown != std::size_t(boxes) || sharesLogged != std::size_t(shares)) {
        return fail("the event",
                    {formatString(
                        "%d video notices and %d shares gave %zu message boxes and %zu share lines",
                        boxes, shares, boxesShown, sharesLogged)});
    }
    return true;
}

}  // namespace monkey
