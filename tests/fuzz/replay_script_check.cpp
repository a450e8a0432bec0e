/*
 * Holds the replay parser to its promises on arbitrary text. A refusal must carry a message that
 * begins with the line at fault; an accepted script is walked command by command, and the first
 * broken rule is returned with that command's line.
 */
#include <cmath>
#include <string>

#include "app/replay_script.h"
#include "tests/fuzz/checks.h"

namespace fuzzcheck {

std::string replayScript(std::string_view text) {
    using Kind = runner::ReplayCommand::Kind;
    std::string error;
    const auto commands = runner::parseReplay(text, error);
    if (!commands) {
        if (error.rfind("replay: line ", 0) != 0) return "an error that names no line: " + error;
        return {};
    }
    int line = 0;
    for (const runner::ReplayCommand& command : *commands) {
        const std::string at = "line " + std::to_string(command.line) + ": ";
        // Starting from 0, line numbers must rise strictly, so a second command on the same line
        // is a fault too.
        if (command.line <= line) return at + "lines out of order";
        line = command.line;
        if (command.kind == Kind::Tap || command.kind == Kind::Touch) {
            // What the runner hands the touch natives: floats.
            for (const float pixel : {command.x1, command.y1, command.x2, command.y2})
                if (!std::isfinite(pixel) || pixel < 0)
                    return at + "a coordinate of " + std::to_string(pixel) + " was taken";
        }
        if (command.kind == Kind::Wait &&
            (command.frames < 0 ||
             command.frames > runner::kLongestWait * runner::kReplayFramesPerSecond + 1))
            return at + "a wait of " + std::to_string(command.frames) + " frames was taken";
        if (command.kind == Kind::Banner && command.text.empty()) return at + "an empty banner";
        // The size is tested first: it keeps the start given to substr from wrapping around, and
        // it refuses a bare ".png" with no name before it.
        if (command.kind == Kind::Shot &&
            (command.text.size() <= 4 || command.text.substr(command.text.size() - 4) != ".png"))
            return at + "a shot into \"" + command.text + "\"";
    }
    return {};
}

}  // namespace fuzzcheck
