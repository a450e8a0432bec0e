/*
 * Loads a replay script and turns its text into a list of commands. readReplayScript bounds and
 * reads the bytes; parseReplay then takes the text line by line, cuts off comments, splits the
 * rest into words and checks the arguments that belong to the first word. Failure is an empty
 * optional plus a message in the caller's `error`, and parsing stops at the first bad line, so a
 * half-read script is not returned. Words are views into the script text; what a command keeps is
 * copied into a string.
 */
#include "app/replay_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace runner {

namespace {

// '\r' counts as blank because lines are split at '\n' alone: a script with "\r\n" line ends keeps
// the '\r' at the end of each line, and trim takes it off.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The views returned point into the characters behind `text` and must not outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        // Trailing blanks leave `end` equal to `i`; without this test they would add an empty word
        // and upset the argument counts.
        if (end > i) result.push_back(text.substr(i, end - i));
        i = end;
    }
    return result;
}

// The whole word has to be a number: "1.5x" stops before its end and is refused, and so is
// "1e999", which is out of range. from_chars does accept "inf" and "nan", hence the isfinite test.
std::optional<double> number(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, status] = std::from_chars(word.data(), end, value);
    if (status != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// `error` refers to the caller's string, so a message written here is already where the caller of
// parseReplay looks for it.
struct Parser {
    int line = 0;
    std::string& error;

    // Returns false in each case, so that a check can report and fail in one statement.
    // parseReplay returns an optional and so follows its own calls with `return std::nullopt`.
    bool fail(const std::string& what) {
        error = "replay: line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool expectCount(std::string_view command, const std::vector<std::string_view>& args,
                     std::size_t count, const char* usage) {
        if (args.size() == count) return true;
        return fail(std::string(command) + " takes " + usage + ", got " +
                    std::to_string(args.size()) + " argument" + (args.size() == 1 ? "" : "s"));
    }

    // A view pixel coordinate: a finite number, not negative, checked as the float it is
    // handed on as (1e300 is finite as a double and infinite as a float).
    bool coordinate(std::string_view word, float& out) {
        const auto value = number(word);
        const float pixels = value ? static_cast<float>(*value) : 0.f;
        if (!value || !std::isfinite(pixels) || pixels < 0)
            return fail("bad coordinate \"" + std::string(word) +
                        "\" (a number of view pixels, 0 or more)");
        // `out` is written after the checks have passed; a refused word leaves it as it was.
        out = pixels;
        return true;
    }
};

}  // namespace

std::optional<std::string> readReplayScript(const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        error = "replay: cannot read " + path + ": " + why;
        return std::nullopt;
    };
    // The overload with an error code does not throw. A missing path gives false here and is
    // reported by the failed open below.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return fail("a folder, not a script");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    // Read to one byte past the limit, never more: a device such as /dev/zero has no end.
    std::string text;
    char buffer[1 << 16];
    // The last read usually comes up short and sets the fail state, yet gcount still tells how
    // many bytes arrived, so they are kept. The read after it gets 0 and ends the loop. Testing
    // the stream instead would lose that last part.
    while (text.size() <= kLargestScript && in.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, std::size_t(in.gcount()));
    // Reaching the end sets eof and fail but not bad, so this catches real read errors alone.
    if (in.bad()) return fail(std::strerror(errno));
    if (text.size() > kLargestScript)
        return fail("larger than " + std::to_string(kLargestScript >> 20) +
                    " MiB, so not a script");
    return text;
}

std::optional<std::vector<ReplayCommand>> parseReplay(std::string_view script, std::string& error) {
    using Kind = ReplayCommand::Kind;
    std::vector<ReplayCommand> commands;
    Parser parser{0, error};
    while (!script.empty()) {
        const std::size_t newline = script.find('\n');
        std::string_view raw = script.substr(0, newline);
        // A last line without '\n' gives npos: substr has then taken all that is left, and all of
        // it is removed, which ends the loop.
        script.remove_prefix(newline == std::string_view::npos ? script.size() : newline + 1);
        // Counted before blank and comment lines are skipped, so that messages give the line
        // number an editor shows.
        ++parser.line;

        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos)
            raw = raw.substr(0, hash);
        const std::string_view text = trim(raw);
        if (text.empty()) continue;

        // `text` is not empty and has no blanks at its ends, so there is at least one word and
        // front() is valid.
        std::vector<std::string_view> args = words(text);
        const std::string_view name = args.front();
        args.erase(args.begin());
        ReplayCommand command;
        command.line = parser.line;

        if (name == "wait") {
            if (!parser.expectCount(name, args, 1, "SECONDS")) return std::nullopt;
            const auto seconds = number(args[0]);
            if (!seconds || *seconds < 0 || *seconds > kLongestWait) {
                parser.fail("bad wait \"" + std::string(args[0]) + "\" (seconds from 0 to " +
                            std::to_string(int(kLongestWait)) + ")");
                return std::nullopt;
            }
            command.kind = Kind::Wait;
            // Rounded to the nearest frame: 0.5 gives 30, 0.01 (0.6 of a frame) gives 1, and 0.005
            // gives 0. The longest wait, 3600 s, is 216000 frames and fits an int.
            command.frames = int(std::lround(*seconds * kReplayFramesPerSecond));
        } else if (name == "tap") {
            if (!parser.expectCount(name, args, 2, "X Y") ||
                !parser.coordinate(args[0], command.x1) || !parser.coordinate(args[1], command.y1))
                return std::nullopt;
            command.kind = Kind::Tap;
        } else if (name == "touch") {
            if (!parser.expectCount(name, args, 4, "X1 Y1 X2 Y2") ||
                !parser.coordinate(args[0], command.x1) ||
                !parser.coordinate(args[1], command.y1) ||
                !parser.coordinate(args[2], command.x2) || !parser.coordinate(args[3], command.y2))
                return std::nullopt;
            command.kind = Kind::Touch;
        } else if (name == "banner") {
            // The text is handed over as it stands, spaces inside it included.
            const std::string_view rest = trim(text.substr(name.size()));
            // `text` was trimmed and so begins with the name; cutting off that many characters
            // leaves the rest of the line.
            if (rest.empty()) {
                parser.fail("banner takes TEXT");
                return std::nullopt;
            }
            command.kind = Kind::Banner;
            command.text = std::string(rest);
        } else if (name == "shot") {
            if (!parser.expectCount(name, args, 1, "FILE.png")) return std::nullopt;
            const std::string_view file = args[0];
            // A bare ".png" is refused by the size test. The ending is compared with case, so
            // "a.PNG" fails, and a name with a space in it has already failed as two arguments.
            if (file.size() <= 4 || file.substr(file.size() - 4) != ".png") {
                parser.fail("shot takes a file name ending in .png, got \"" + std::string(file) +
                            "\"");
                return std::nullopt;
            }
            command.kind = Kind::Shot;
            command.text = std::string(file);
        } else {
            // Commands without arguments differ by their kind alone, so a new one needs just a row
            // here and its Kind.
            static constexpr struct {
                std::string_view name;
                Kind kind;
            } kPlain[] = {{"back", Kind::Back},
                          {"background", Kind::Background},
                          {"foreground", Kind::Foreground},
                          {"surface", Kind::Surface},
                          {"video-available", Kind::VideoAvailable},
                          {"video-shown", Kind::VideoShown},
                          {"share-done", Kind::ShareDone},
                          {"quit", Kind::Quit}};
            bool known = false;
            for (const auto& plain : kPlain) {
                if (plain.name != name) continue;
                if (!parser.expectCount(name, args, 0, "no argument")) return std::nullopt;
                command.kind = plain.kind;
                known = true;
            }
            if (!known) {
                parser.fail("unknown command \"" + std::string(name) + "\"");
                return std::nullopt;
            }
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace runner
