#pragma once
// What the benchmarks share: the headless engine, and a reporter that prints the ratio of two
// benchmarks measured side by side in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// SDL on its dummy drivers, a 1024 × 768 software renderer, the generated assets, the design
// resolution; once per process.
void startHeadlessEngine();

// Prints, after the usual table, "<numerator> / <denominator> = <ratio>" of the real times.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> ratios)
        : ratios_(std::move(ratios)) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> ratios_;
    std::map<std::string, double> times_;
};

// Runs the registered benchmarks with a RatioReporter for `ratios`.
int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> ratios);

}  // namespace bench
