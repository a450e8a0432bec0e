// The monkey over the whole game: launched through the first renderer initialisation, as the
// application launches, on a small headless surface (exact fit stretches the design area over
// any surface, so the game logic is the same and the drawing is cheap), then driven by the seeded
// event stream. One launch per process.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/monkey/game_watch.h"
#include "tests/monkey/monkey.h"
#include "tests/support/headless.h"

namespace {

// BRISQUEL_MONKEY_SEED (decimal or 0x…), BRISQUEL_MONKEY_EVENTS (1 to 10,000,000),
// BRISQUEL_MONKEY_SURFACE (WIDTHxHEIGHT, 1 to 4096 each) and BRISQUEL_MONKEY_VERBOSE; the
// error naming the value at fault, empty when all are usable.
std::string readOptions(monkey::Options& options) {
    if (const char* seed = std::getenv("BRISQUEL_MONKEY_SEED"); seed && *seed) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(seed, &end, 0);
        if (errno || *end || *seed == '-')
            return std::string("BRISQUEL_MONKEY_SEED '") + seed + "' is not a seed (a number)";
        options.seed = value;
    }
    if (const char* events = std::getenv("BRISQUEL_MONKEY_EVENTS"); events && *events) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(events, &end, 10);
        if (errno || *end || value < 1 || value > 10'000'000)
            return std::string("BRISQUEL_MONKEY_EVENTS '") + events +
                   "' is not a count of 1 to 10000000";
        options.events = int(value);
    }
    if (const char* surface = std::getenv("BRISQUEL_MONKEY_SURFACE"); surface && *surface) {
        int width = 0, height = 0;
        char end = 0;
        if (std::sscanf(surface, "%dx%d%c", &width, &height, &end) != 2 || width < 1 ||
            height < 1 || width > 4096 || height > 4096)
            return std::string("BRISQUEL_MONKEY_SURFACE '") + surface +
                   "' is not a surface size such as 1024x768";
        options.surfaceWidth = width;
        options.surfaceHeight = height;
    }
    if (const char* verbose = std::getenv("BRISQUEL_MONKEY_VERBOSE"))
        options.verbose = *verbose && std::strcmp(verbose, "0") != 0;
    return {};
}

TEST(Monkey, TheWholeGameKeepsItsInvariantsUnderRandomEvents) {
    monkey::Options options;
    const std::string error = readOptions(options);
    ASSERT_TRUE(error.empty()) << error;
    std::printf("monkey: seed %llu, %d events on a %d x %d surface\n  replay: %s\n",
                static_cast<unsigned long long>(options.seed), options.events, options.surfaceWidth,
                options.surfaceHeight, monkey::replayCommand(options.seed, options.events).c_str());
    monkey::noteEventsOnDeath();

    monkey::MonkeyLogSink logs;
    engine::LogSink* previousSink = engine::setLogSink(&logs);
    // The director has no GL view yet: the first renderer initialisation launches the game.
    testsupport::prepareHeadlessSurface(options.surfaceWidth, options.surfaceHeight);
    monkey::GameWatch watch;
    monkey::Monkey monkey(options, watch, logs);

    const auto start = std::chrono::steady_clock::now();
    const bool launched = monkey.launch();
    const bool ok = launched && monkey.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const monkey::Coverage& coverage = watch.coverage();
    std::printf(
        "monkey: %d events in %.1f s\n%s%s  log lines %zu, message boxes %zu, screenshots %zu, "
        "shares done %zu, banner scales %zu, next-level lines %zu\n",
        monkey.eventsRun(), seconds, monkey.counts().describe().c_str(),
        coverage.describe().c_str(), logs.lines(), logs.messageBoxes(),
        logs.countOf("Image Captured Successfully"), logs.countOf("Sharing Done"),
        logs.countOf("View Scale"), logs.countOf("nextLevel"));
    watch.release();
    engine::setLogSink(previousSink);

    ASSERT_TRUE(launched) << monkey.failure();
    EXPECT_TRUE(ok) << monkey.failure();
    if (ok && options.events >= monkey::kCoverageEvents) {
        // A run this long, of any seed, must have been everywhere, or it tests little.
        std::string missing;
        for (const std::string& what : coverage.missing()) missing += "\n  " + what;
        EXPECT_TRUE(missing.empty()) << "seed " << options.seed << " never reached:" << missing;
    }
}

}  // namespace
