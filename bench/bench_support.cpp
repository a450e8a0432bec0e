#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"

namespace bench {

void startHeadlessEngine() {
    static std::unique_ptr<engine::Renderer> renderer;
    if (renderer) return;
    engine::initPlatform({.headless = true, .audio = false});
    renderer = engine::Renderer::createHeadless(1024, 768);
    auto* director = engine::Director::getInstance();
    director->setRenderer(renderer.get());
    auto* view = engine::GLView::sharedOpenGLView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
    engine::FrameClock::instance().setFixedStep(1.0 / 60);
    if (const char* assets = std::getenv("BRISQUEL_ASSET_DIR")) engine::FileUtils::instance().setResourceRoot(assets);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const auto& [numerator, denominator] : ratios_) {
        const auto n = times_.find(numerator), d = times_.find(denominator);
        if (n == times_.end() || d == times_.end() || d->second <= 0) continue;
        std::printf("ratio %s / %s = %.3f\n", numerator.c_str(), denominator.c_str(), n->second / d->second);
    }
}

int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
