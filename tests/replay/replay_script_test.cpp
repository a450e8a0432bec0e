// The runner's pure parts: the replay script and the frame-time figures.
#include <gtest/gtest.h>

#include <string>

#include "app/frame_stats.h"
#include "app/replay_script.h"

namespace {

using runner::ReplayCommand;
using Kind = ReplayCommand::Kind;

// One script holds every command once, `wait` twice, along with the layout the parser must accept:
// comments on their own line or after a command, an empty line, a CRLF ending and surplus spaces.
// Its 16 lines give 14 commands, as the comment and the empty line produce none.
TEST(ReplayScript, ReadsEveryCommand) {
    const char* script =
        "# a comment line\n"
        "\n"
        "wait 1.5\n"
        "tap 538 565   # the play button\n"
        "touch 10 20.5 30 40\n"
        "back\n"
        "background\r\n"
        "foreground\n"
        "surface\n"
        "banner   90 left  \n"
        "video-available\n"
        "video-shown\n"
        "share-done\n"
        "shot out.png\n"
        "wait 0\n"
        "quit\n";
    std::string error;
    const auto commands = runner::parseReplay(script, error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 14u);
    const auto& c = *commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    // 1.5 seconds at 60 frames a second.
    EXPECT_EQ(c[0].frames, 90);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].x1, 538.f);
    EXPECT_EQ(c[1].y1, 565.f);
    EXPECT_EQ(c[2].kind, Kind::Touch);
    EXPECT_EQ(c[2].y1, 20.5f);
    EXPECT_EQ(c[2].x2, 30.f);
    EXPECT_EQ(c[2].y2, 40.f);
    // The four commands without arguments that follow the touch, at indices 3 to 6. `background`
    // ends in CRLF, so its match also shows that the carriage return is dropped.
    const Kind plain[] = {Kind::Back, Kind::Background, Kind::Foreground, Kind::Surface};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[3 + i].kind, plain[i]) << i;
    EXPECT_EQ(c[7].kind, Kind::Banner);
    // The banner text is the rest of the line, inner spaces kept.
    EXPECT_EQ(c[7].text, "90 left");
    EXPECT_EQ(c[8].kind, Kind::VideoAvailable);
    EXPECT_EQ(c[9].kind, Kind::VideoShown);
    EXPECT_EQ(c[10].kind, Kind::ShareDone);
    EXPECT_EQ(c[11].kind, Kind::Shot);
    EXPECT_EQ(c[11].text, "out.png");
    // A wait of zero is valid and stays in the list as a command of no frames.
    EXPECT_EQ(c[12].frames, 0);
    EXPECT_EQ(c[13].kind, Kind::Quit);
    EXPECT_EQ(c[13].line, 16);
}

// Seconds are multiplied by 60 and rounded to the nearest frame, not cut off: 0.01 s is 0.6 of a
// frame and becomes 1, while 0.008 s is 0.48 and becomes 0. The last case, 3600 s, is accepted,
// whereas 3601 is refused in the test below.
TEST(ReplayScript, WaitsAreWholeFramesOfASixtiethOfASecond) {
    struct Case {
        const char* seconds;
        int frames;
    } cases[] = {{"1", 60}, {"0.5", 30}, {"0.01", 1}, {"0.008", 0}, {"2.0", 120}, {"3600", 216000}};
    for (const Case& c : cases) {
        std::string error;
        // The script has no newline at its end, so the last line must be read without one.
        const auto commands = runner::parseReplay(std::string("wait ") + c.seconds, error);
        ASSERT_TRUE(commands) << c.seconds << ": " << error;
        EXPECT_EQ(commands->at(0).frames, c.frames) << c.seconds;
    }
}

// Command names are case-sensitive, and a number must be finite, not negative and use up its whole
// word, so `1s`, `inf` and `-1` are all refused. A comment is cut off before the arguments are
// looked at, which leaves `banner   # no text` without any.
TEST(ReplayScript, NamesTheLineAtFault) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1\nfly 1 2\n", "replay: line 2: unknown command \"fly\""},
        {"Tap 1 2", "replay: line 1: unknown command \"Tap\""},
        {"\n\n# x\nwait", "replay: line 4: wait takes SECONDS, got 0 arguments"},
        {"wait 1 2", "replay: line 1: wait takes SECONDS, got 2 arguments"},
        {"wait soon", "replay: line 1: bad wait \"soon\""},
        {"wait -1", "replay: line 1: bad wait \"-1\""},
        {"wait nan", "replay: line 1: bad wait \"nan\""},
        {"wait 3601", "replay: line 1: bad wait \"3601\""},
        {"wait 1s", "replay: line 1: bad wait \"1s\""},
        {"tap 1", "replay: line 1: tap takes X Y, got 1 argument"},
        {"tap 1 2 3", "replay: line 1: tap takes X Y, got 3 arguments"},
        {"tap x 2", "replay: line 1: bad coordinate \"x\""},
        {"tap 1 -2", "replay: line 1: bad coordinate \"-2\""},
        {"tap 1 inf", "replay: line 1: bad coordinate \"inf\""},
        {"touch 1 2 3", "replay: line 1: touch takes X1 Y1 X2 Y2, got 3 arguments"},
        {"touch 1 2 3 y", "replay: line 1: bad coordinate \"y\""},
        {"back now", "replay: line 1: back takes no argument, got 1 argument"},
        {"quit 0", "replay: line 1: quit takes no argument, got 1 argument"},
        {"banner", "replay: line 1: banner takes TEXT"},
        {"banner   # no text", "replay: line 1: banner takes TEXT"},
        {"shot", "replay: line 1: shot takes FILE.png, got 0 arguments"},
        {"shot frame.bmp", "replay: line 1: shot takes a file name ending in .png"},
        {"shot .png", "replay: line 1: shot takes a file name ending in .png"},
        {"shot a.png b.png", "replay: line 1: shot takes FILE.png, got 2 arguments"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(runner::parseReplay(c.script, error)) << c.script;
        // `rfind` from position 0 can match only at the very start, so the expected text is a
        // prefix and the message may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << "\n  gave: " << error;
    }
}

// The times come unsorted, and no frames at all give zeros. An even count takes the mean of the
// middle two: 1, 2, 3, 4 gives 2.5. With so few samples the 99th percentile's nearest rank is the
// last one, so it equals the maximum.
TEST(FrameStats, MedianPercentileAndMaximum) {
    struct Case {
        std::vector<double> times;
        double median, p99, maximum;
    } cases[] = {
        {{}, 0, 0, 0},
        {{5}, 5, 5, 5},
        {{3, 1, 2}, 2, 3, 3},
        {{4, 1, 3, 2}, 2.5, 4, 4},
    };
    for (const Case& c : cases) {
        const auto f = runner::summarize(c.times);
        EXPECT_EQ(f.frames, c.times.size());
        EXPECT_DOUBLE_EQ(f.median, c.median);
        EXPECT_DOUBLE_EQ(f.percentile99, c.p99);
        EXPECT_DOUBLE_EQ(f.maximum, c.maximum);
    }
    // Of 200 frames, two slow ones lie beyond the 99th percentile's nearest rank (198th).
    std::vector<double> times(200, 0.010);
    // The slow frames are scattered and in falling order, so the figures come out right only if
    // the times are ranked. In order, ranks 1 to 197 are 0.010, followed by 0.030, 0.040 and
    // 0.050; rank 198 (0.99 × 200) is therefore 0.030.
    times[17] = 0.050;
    times[90] = 0.040;
    times[150] = 0.030;
    const auto f = runner::summarize(times);
    EXPECT_DOUBLE_EQ(f.percentile99, 0.030);
    EXPECT_DOUBLE_EQ(f.maximum, 0.050);
    EXPECT_DOUBLE_EQ(f.median, 0.010);
    // The figures are held in seconds and printed in milliseconds with three decimals, so 0.030
    // reads 30.000 ms.
    EXPECT_EQ(runner::describe(f),
              "frame time: median 10.000 ms, 99th percentile 30.000 ms, maximum 50.000 ms (200 frames)");
}

}  // namespace
