#pragma once
// What the benchmarks share: the headless engine, a quiet log, the built programs' places, and a
// reporter that prints the ratio of two benchmarks measured side by side in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace bench {

// SDL on its dummy drivers, a software renderer (1024 × 768 unless a program that needs the
// game's layout and timing but not its pictures asks for a smaller one), the generated assets,
// the 1024 × 768 view and design resolution, a temporary writable folder; once per process.
void startHeadlessEngine(int rendererWidth = 1024, int rendererHeight = 768);
// The temporary folder of this process, ending in '/'.
const std::string& temporaryFolder();

// Keeps the game's log lines out of the figures' way: they are formatted, as in the game, and
// dropped. Counts them, so that a benchmark can tell that something went wrong.
class QuietLogSink : public engine::LogSink {
public:
    void debug(std::string_view line) override;
    void android(engine::LogPriority, std::string_view, std::string_view) override { ++lines; }
    void console(std::string_view) override { ++lines; }
    void messageBox(std::string_view, std::string_view) override { ++lines; }
    std::size_t lines = 0;
    // The last debug line, for a failing benchmark to show.
    std::string lastDebug;
};
QuietLogSink& quietLog();

// Prints, after the usual table, "<numerator> / <denominator> = <ratio>" of the real times (of
// the medians, with --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> ratios, OutputOptions options)
        : ConsoleReporter(options), ratios_(std::move(ratios)) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> ratios_;
    std::map<std::string, double> times_, medians_;
};

// Runs the registered benchmarks with a RatioReporter for `ratios`: by default 20 repetitions in
// random interleaving, the medians reported.
int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> ratios);

}  // namespace bench
