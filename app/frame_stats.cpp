#include "app/frame_stats.h"

#include <algorithm>
#include <cstdio>

namespace runner {

FrameFigures summarize(std::vector<double> seconds) {
    FrameFigures figures;
    figures.frames = seconds.size();
    if (seconds.empty()) return figures;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    figures.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    // The smallest time that at least 99 % of the frames do not exceed: rank ceil(0.99 n).
    const std::size_t rank = (99 * n + 99) / 100;
    figures.percentile99 = seconds[rank - 1];
    figures.maximum = seconds.back();
    return figures;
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
