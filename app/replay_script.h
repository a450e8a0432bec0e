#pragma once
// The runner's replay scripts: one command a line, '#' starting a comment.
//
//   wait SECONDS        that many seconds of 1/60 s frames
//   tap X Y             a touch that begins and ends at view pixel (X, Y), origin top left
//   touch X1 Y1 X2 Y2   a touch that begins at the first point, moves to the second, ends there
//   back                the back key
//   background          the application goes into the background
//   foreground          ... and comes back
//   surface             the drawing surface is created again
//   banner TEXT         the Java side reports the room beside a banner (TEXT: the rest of the line)
//   video-available     the Java side reports a video advert ready
//   video-shown         ... and shown
//   share-done          the share sheet has finished
//   shot FILE.png       saves the current frame
//   quit                ends the run
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct ReplayCommand {
    enum class Kind { Wait, Tap, Touch, Back, Background, Foreground, Surface, Banner,
                      VideoAvailable, VideoShown, ShareDone, Shot, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    int frames = 0;                          // Wait
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;    // Tap (x1, y1), Touch
    std::string text;                        // Banner, Shot
};

// Frames per second of a replay.
inline constexpr int kReplayFramesPerSecond = 60;
// A wait longer than this is taken for a typing error.
inline constexpr double kLongestWait = 3600.0;

// A script larger than this is taken for a wrong file (a picture, a device that never ends).
inline constexpr std::size_t kLargestScript = 16u << 20;

// The text of the script at `path`, or nullopt and `error` as "replay: cannot read PATH: why"
// (missing, a folder, larger than kLargestScript).
std::optional<std::string> readReplayScript(const std::string& path, std::string& error);
// The whole script, or nullopt and `error` as "replay: line N: what is wrong".
std::optional<std::vector<ReplayCommand>> parseReplay(std::string_view script, std::string& error);

}  // namespace runner
