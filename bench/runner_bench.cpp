// The whole game as the runner hosts it, in a real JVM, measured from outside: each case spawns
// bin/brisquel headless on a replay script and waits for it.
//  - BM_StartToFirstSplashFrame: process start to the first drawn splash frame (a script of one
//    frame, then quit), a whole run that quits at once, and a bare JVM running a hello class,
//    in turns, round after round (9 by default; BRISQUEL_BENCH_START_RUNS sets how many): the
//    medians, and the medians of each round's ratios to the hello. From the runner's own
//    --stats start-up lines, the time from the library's load (once the host has found its
//    classes) to the first frame, and from the JVM's creation to the first frame.
//  - BM_PlayThroughOneLevel / BM_PlayThroughAllLevels: the runner's --stats figures (median,
//    99th percentile and maximum frame time, scene builds included) of level 1 alone and of all
//    30 levels, every action a player has played on the way (scripts written by
//    playthrough_script), the peak memory (ru_maxrss) of each, and in the label the action of the
//    longest frame; the second also reports its peak against the first's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/log.h"

extern char** environ;

namespace {

struct RunResult {
    bool ok = false;
    std::string error;
    double seconds = 0;
    long peakKilobytes = 0;
    std::string out;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `args` with `environment` in place of this process's BRISQUEL_WRITABLE_PATH, its output
// in the bench's temporary folder, and times it from the spawn to its end.
RunResult runProgram(std::vector<std::string> args, const std::string& writablePath) {
    RunResult result;
    const std::string folder = bench::temporaryFolder();
    const std::string outPath = folder + "run-out.txt", errPath = folder + "run-err.txt";
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = {"BRISQUEL_WRITABLE_PATH=" + writablePath};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("BRISQUEL_WRITABLE_PATH=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.error = "cannot start " + args.front();
        return result;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        result.error = "lost " + args.front();
        return result;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    result.out = readFile(outPath);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string err = readFile(errPath);
        if (err.size() > 300) err = "..." + err.substr(err.size() - 300);
        result.error = args.front() + " failed (status " + std::to_string(status) + "): " + err;
        return result;
    }
    result.ok = true;
    return result;
}

// The runner headless on `script` with `extra` arguments.
RunResult runRunner(const std::string& script, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {BRISQUEL_RUNNER, "--headless", "--replay", script};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(std::move(args), bench::temporaryFolder());
}

std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = bench::temporaryFolder() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int startRuns() {
    const char* text = std::getenv("BRISQUEL_BENCH_START_RUNS");
    const int runs = text ? std::atoi(text) : 9;
    return runs > 0 ? runs : 9;
}

// The figure that follows `label` in the runner's output; nullopt without one.
std::optional<double> figureAfter(const std::string& out, const std::string& label) {
    const auto at = out.rfind(label);
    double value = 0;
    if (at == std::string::npos || std::sscanf(out.c_str() + at + label.size(), "%lf", &value) != 1)
        return std::nullopt;
    return value;
}

void BM_StartToFirstSplashFrame(benchmark::State& state) {
    const std::string oneFrame = writeScript("one-frame.txt", "wait 0.02\nquit\n");
    const std::string noFrame = writeScript("no-frame.txt", "quit\n");
    const int runs = startRuns();
    for (auto _ : state) {
        std::vector<double> hello, firstFrame, quitAtOnce, frameVsHello, quitVsHello, libraryToFrame,
            jvmToFrame, mainToFrame;
        for (int round = 0; round < runs; ++round) {
            double seconds[3] = {};
            // In turns, each round starting with another, so that the machine's moods fall on all.
            for (int turn = 0; turn < 3; ++turn) {
                const int which = (round + turn) % 3;
                RunResult run =
                    which == 0   ? runProgram({BRISQUEL_JAVA, "-cp", BRISQUEL_HELLO_JAR, "Hello"},
                                              bench::temporaryFolder())
                    : which == 1 ? runRunner(oneFrame, {"--stats"})
                                 : runRunner(noFrame);
                if (!run.ok) {
                    state.SkipWithError(run.error.c_str());
                    return;
                }
                seconds[which] = run.seconds;
                if (which == 1) {
                    const auto library = figureAfter(run.out, "library load to first frame");
                    const auto jvm = figureAfter(run.out, "JVM created to first frame");
                    const auto frame = figureAfter(run.out, "first frame drawn");
                    if (!library || !jvm || !frame) {
                        state.SkipWithError("the runner's --stats has no start-up line");
                        return;
                    }
                    libraryToFrame.push_back(*library);
                    jvmToFrame.push_back(*jvm);
                    mainToFrame.push_back(*frame);
                }
            }
            hello.push_back(seconds[0]);
            firstFrame.push_back(seconds[1]);
            quitAtOnce.push_back(seconds[2]);
            frameVsHello.push_back(seconds[1] / seconds[0]);
            quitVsHello.push_back(seconds[2] / seconds[0]);
        }
        state.SetIterationTime(median(firstFrame));
        state.counters["min_ms"] = *std::min_element(firstFrame.begin(), firstFrame.end()) * 1e3;
        state.counters["max_ms"] = *std::max_element(firstFrame.begin(), firstFrame.end()) * 1e3;
        state.counters["hello_ms"] = median(hello) * 1e3;
        state.counters["vs_hello"] = median(frameVsHello);
        state.counters["quit_ms"] = median(quitAtOnce) * 1e3;
        state.counters["quit_vs_hello"] = median(quitVsHello);
        state.counters["library_to_frame_ms"] = median(libraryToFrame);
        state.counters["jvm_to_frame_ms"] = median(jvmToFrame);
        state.counters["main_to_frame_ms"] = median(mainToFrame);
        state.counters["runs"] = runs;
    }
}
BENCHMARK(BM_StartToFirstSplashFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "frame time: median 1.234 ms, 99th percentile 2.345 ms, maximum 3.456 ms (600 frames)"
struct Stats {
    double median = 0, p99 = 0, maximum = 0, frames = 0;
};
std::optional<Stats> parseStats(const std::string& out) {
    const auto at = out.rfind("frame time: median");
    if (at == std::string::npos) return std::nullopt;
    Stats s;
    if (std::sscanf(out.c_str() + at, "frame time: median %lf ms, 99th percentile %lf ms, maximum %lf ms (%lf frames)",
                    &s.median, &s.p99, &s.maximum, &s.frames) != 4)
        return std::nullopt;
    return s;
}

std::size_t count(const std::string& text, const std::string& fragment) {
    std::size_t n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// "long frame: 12.345 ms, frame 1234, 3 frames after script line 56"
struct LongFrame {
    double ms = 0;
    int frame = 0, framesAfter = 0, line = 0;
};
std::vector<LongFrame> parseLongFrames(const std::string& out) {
    std::vector<LongFrame> frames;
    for (auto at = out.find("long frame: "); at != std::string::npos; at = out.find("long frame: ", at + 1)) {
        LongFrame f;
        if (std::sscanf(out.c_str() + at, "long frame: %lf ms, frame %d, %d frames after script line %d", &f.ms,
                        &f.frame, &f.framesAfter, &f.line) == 4)
            frames.push_back(f);
    }
    return frames;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What a frame was: the script's words for the command before it, and how long after.
std::string actionOf(const LongFrame& frame, const std::vector<std::string>& script) {
    std::string action = "the launch";
    if (frame.line >= 1 && std::size_t(frame.line) <= script.size()) {
        const std::string& line = script[std::size_t(frame.line) - 1];
        const auto hash = line.find('#');
        action = hash == std::string::npos ? line : line.substr(line.find_first_not_of(" #", hash));
    }
    if (frame.framesAfter > 0) action += " (+" + std::to_string(frame.framesAfter) + " frames)";
    return action;
}

long g_oneLevelPeak = 0;

void playThrough(benchmark::State& state, const char* script) {
    const std::vector<std::string> lines = linesOf(readFile(script));
    int levelScreens = -1, panelExits = -1;
    for (const std::string& line : lines)
        if (std::sscanf(line.c_str(), "# expects %d level screens and %d completion panels left", &levelScreens,
                        &panelExits) == 2)
            break;
    if (levelScreens < 0) {
        state.SkipWithError("the script says nothing of what it expects");
        return;
    }
    for (auto _ : state) {
        const RunResult run = runRunner(script, {"--stats"});
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        const auto stats = parseStats(run.out);
        const std::vector<LongFrame> longFrames = parseLongFrames(run.out);
        // Every level screen built and every completion panel left: the script played as written.
        const std::size_t opened = count(run.out, "sendScreen Brisquel_level_");
        const std::size_t left = count(run.out, "nextLevel");
        if (!stats || longFrames.empty() || opened != std::size_t(levelScreens) || left != std::size_t(panelExits)) {
            const std::string error = "the play-through went astray: " + std::to_string(opened) + " level screens of " +
                                      std::to_string(levelScreens) + ", " + std::to_string(left) + " panels left of " +
                                      std::to_string(panelExits);
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["median_ms"] = stats->median;
        state.counters["p99_ms"] = stats->p99;
        state.counters["max_ms"] = stats->maximum;
        state.counters["frames"] = stats->frames;
        state.counters["peak_MB"] = double(run.peakKilobytes) / 1024;
        if (std::string(script) == BRISQUEL_ONE_LEVEL) g_oneLevelPeak = run.peakKilobytes;
        else if (g_oneLevelPeak > 0)
            state.counters["peak_vs_one_level"] = double(run.peakKilobytes) / double(g_oneLevelPeak);
        state.SetLabel("longest " + engine::formatString("%.1f ms: ", longFrames[0].ms) + actionOf(longFrames[0], lines));
    }
}

void BM_PlayThroughOneLevel(benchmark::State& state) { playThrough(state, BRISQUEL_ONE_LEVEL); }
BENCHMARK(BM_PlayThroughOneLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayThroughAllLevels(benchmark::State& state) { playThrough(state, BRISQUEL_PLAYTHROUGH); }
BENCHMARK(BM_PlayThroughAllLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
