/*
 * Sets up a headless engine for the benchmarks and compares pairs of their times.
 * startHeadlessEngine does its work on the first call and points the engine's writable path at the
 * temporary folder, which is made on first use and removed at a normal exit. runWithRatios runs
 * the benchmarks through a RatioReporter, which gathers times by name as results arrive and
 * divides them only in Finalize, when both sides of a pair are in.
 */
#include "bench/bench_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"

namespace bench {

const std::string& temporaryFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern must be modifiable
        // and end in them; the slash is added only afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::perror("bench: no temporary folder");
            std::exit(1);
        }
        return pattern + "/";
    }();
    // Gone with the process, what the runs wrote in it too.
    static const bool removedAtExit = [] {
        // Registered once `folder` is built, so it runs before that string is destroyed and can
        // still read it.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

void startHeadlessEngine(int rendererWidth, int rendererHeight) {
    static std::unique_ptr<engine::Renderer> renderer;
    // Later calls return here, so the first caller's renderer size holds for the whole process.
    if (renderer) return;
    engine::initPlatform({.headless = true, .audio = false});
    renderer = engine::Renderer::createHeadless(rendererWidth, rendererHeight);
    auto* director = engine::Director::getInstance();
    director->setRenderer(renderer.get());
    auto* view = engine::GLView::sharedOpenGLView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
    engine::FrameClock::instance().setFixedStep(1.0 / 60);
    if (const char* assets = std::getenv("BRISQUEL_ASSET_DIR")) engine::FileUtils::instance().setResourceRoot(assets);
    // The screenshot and the settings go to a folder of our own, not the player's.
    engine::FileUtils::instance().setWritablePath(temporaryFolder());
    engine::SettingsStore::instance().setFilePath(temporaryFolder() + "settings.txt");
}

void QuietLogSink::debug(std::string_view line) {
    ++lines;
    lastDebug.assign(line);
}

QuietLogSink& quietLog() {
    static QuietLogSink sink;
    return sink;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    // Other aggregates, such as the mean, match neither branch. The key carries no aggregate
    // suffix, so a median is stored under the plain name that `ratios_` uses.
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // With repetitions the median stands for the benchmark; without, its one run.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            medians_[run.run_name.str()] = run.GetAdjustedRealTime();
        else if (run.run_type == Run::RT_Iteration)
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : medians_) times_[name] = time;
    for (const auto& [numerator, denominator] : ratios_) {
        const auto n = times_.find(numerator), d = times_.find(denominator);
        // A benchmark that was filtered out or failed has no time, so its pair is skipped. Times
        // of 3 and 2 print 1.500; each is in its benchmark's own unit, so both sides must use the
        // same one.
        if (n == times_.end() || d == times_.end() || d->second <= 0) continue;
        std::printf("ratio %s / %s = %.3f\n", numerator.c_str(), denominator.c_str(), n->second / d->second);
    }
}

int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> ratios) {
    // Both sides of a ratio are measured in turns, in random order, many times over, so that the
    // machine's moods (frequency, other processes) fall on both alike; given options come after
    // these and win.
    std::vector<char*> args = {argv[0]};
    static char repetitions[] = "--benchmark_repetitions=20";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaving, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    argc = int(args.size());
    // Added after argc is taken, so the closing null is not counted: with one given option argc is
    // 5 and args holds 6. data() comes last because push_back may move the storage.
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios), ::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                                       : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
