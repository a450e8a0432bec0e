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

// BRISQUEL_MONKEY_SEED (decimal or 0x…), BRISQUEL_MONKEY_EVENTS (1 to 10,000,000) and
// BRISQUEL_MONKEY_VERBOSE; the error naming the value at fault, empty when all are usable.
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
    if (const char* verbose = std::getenv("BRISQUEL_MONKEY_VERBOSE"))
        options.verbose = *verbose && std::strcmp(verbose, "0") != 0;
    return {};
}

TEST(Monkey, TheWholeGameKeepsItsInvariantsUnderRandomEvents) {
    monkey::Options options;
    const std::string error = readOptions(options);
    ASSERT_TRUE(error.empty()) << error;
    const bool defaultRun =
        options.seed == monkey::kDefaultSeed && options.events == monkey::kDefaultEvents;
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
    if (defaultRun) {
        // The default run must get past the menus and through a level, or it tests little.
        EXPECT_GT(coverage.entered.count(monkey::Screen::MainMenu), 0u);
        EXPECT_FALSE(coverage.levelsBuilt.empty());
        EXPECT_GT(coverage.completions, 0);
        EXPECT_GT(coverage.pauses, 0);
    }
}

}  // namespace
