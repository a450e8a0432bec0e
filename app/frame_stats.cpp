/*
 * Reduces a run's frame times to a few figures and a line of text, and picks out the longest frame
 * of separate groups. The functions share no state: describe() formats what summarize() returns,
 * turning seconds into milliseconds.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <set>
#include <cstdio>

namespace runner {

// Sorts its own copy, so the caller's times keep their frame order.
FrameFigures summarize(std::vector<double> seconds) {
    FrameFigures figures;
    figures.frames = seconds.size();
    if (seconds.empty()) return figures;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    figures.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    // The smallest time that at least 99 % of the frames do not exceed: rank ceil(0.99 n).
    const std::size_t rank = (99 * n + 99) / 100;
    // For n = 200, rank is 19899 / 100 = 198, so index 197; for n = 1 it is 1. Rank stays within 1
    // to n.
    figures.percentile99 = seconds[rank - 1];
    figures.maximum = seconds.back();
    return figures;
}

std::vector<std::size_t> longestFrameOfEach(const std::vector<double>& seconds, const std::vector<int>& groups,
                                            std::size_t count) {
    std::vector<std::size_t> order(std::min(seconds.size(), groups.size()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return seconds[a] > seconds[b]; });
    std::vector<std::size_t> longest;
    std::set<int> seen;
    for (const std::size_t i : order) {
        if (longest.size() == count) break;
        // In longest-first order, the first index met of a group is its longest frame; later ones
        // fail the insert.
        if (seen.insert(groups[i]).second) longest.push_back(i);
    }
    return longest;
}

std::string describe(const FrameFigures& figures) {
    if (figures.frames == 0) return "frame time: no frames";
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame time: median %.3f ms, 99th percentile %.3f ms, maximum %.3f ms (%zu frames)",
                  figures.median * 1e3, figures.percentile99 * 1e3, figures.maximum * 1e3,
                  figures.frames);
    return text;
}

}  // namespace runner
