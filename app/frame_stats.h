#pragma once
// Frame-time figures for --stats: the time each onDrawFrame took.
#include <string>
#include <vector>

namespace runner {

struct FrameFigures {
    std::size_t frames = 0;
    double median = 0, percentile99 = 0, maximum = 0;  // seconds
};

// Nearest-rank 99th percentile; the median of an even count is the mean of the middle two.
FrameFigures summarize(std::vector<double> seconds);
// "frame time: median 1.234 ms, 99th percentile 2.345 ms, maximum 3.456 ms (600 frames)".
std::string describe(const FrameFigures& figures);
// The index of the longest frame of each group (`groups[i]` is frame i's), for the `count` groups
// whose longest frames are the longest, longest first (the earlier of equal ones first).
std::vector<std::size_t> longestFrameOfEach(const std::vector<double>& seconds, const std::vector<int>& groups,
                                            std::size_t count);

}  // namespace runner
