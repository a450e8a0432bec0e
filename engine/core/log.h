#pragma once
// The engine's outputs for people: the debug log, the Android log (priority and tag), standard
// output, and the message box. Each goes through one replaceable sink, so that tests can read
// what the game wrote and the runner can route every stream where it belongs.
#include <string>
#include <string_view>

namespace engine {

// Android log priorities, as the Android log numbers them.
enum class LogPriority : int { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

class LogSink {
public:
    virtual ~LogSink() = default;
    // One line of the debug log, without its line end.
    virtual void debug(std::string_view line) = 0;
    virtual void android(LogPriority priority, std::string_view tag, std::string_view message) = 0;
    // Text for standard output, exactly as written (no line end added).
    virtual void console(std::string_view text) = 0;
    virtual void messageBox(std::string_view title, std::string_view text) = 0;
};

// The default sink: debug lines to standard error; Android-log lines ("D/tag: message"),
// console text and message boxes ("message box: title: text") to standard output.
class StandardLogSink : public LogSink {
public:
    void debug(std::string_view line) override;
    void android(LogPriority priority, std::string_view tag, std::string_view message) override;
    void console(std::string_view text) override;
    void messageBox(std::string_view title, std::string_view text) override;
};

// Installs `sink` (not owned; null restores the standard sink). Returns the previous one.
LogSink* setLogSink(LogSink* sink);
LogSink& logSink();

// printf-style debug log line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void androidLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void consoleWrite(std::string_view text);
void showMessageBox(const char* title, const char* text);

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
