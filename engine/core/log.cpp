/*
 * Formats printf-style messages and routes them to the current sink. The free functions finish the
 * text before making one virtual call, so a sink receives plain text and never a format string.
 * The standard sink takes one mutex for all its streams, which keeps output from different threads
 * from mixing within a line.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Built on first use, so logging also works during the initialisation of other static objects.
StandardLogSink& standardSink() {
    static StandardLogSink sink;
    return sink;
}

// Null selects the standard sink. The object is not owned, so whoever installs one must keep it
// alive until it is replaced.
LogSink* g_sink = nullptr;
// Lines may come from Java threads as well as the drawing thread.
std::mutex g_outputMutex;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error (negative) and an empty result both give an empty string.
    if (length <= 0) return {};
    std::string text(std::size_t(length), '\0');
    // The extra byte is for the terminator: "abc" has length 3 and needs 4, the last landing on
    // the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

char priorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
    }
    // Reached only by a number cast to LogPriority that matches no enumerator.
    return '?';
}

}  // namespace

void StandardLogSink::debug(std::string_view line) {
    std::lock_guard lock(g_outputMutex);
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

void StandardLogSink::android(LogPriority priority, std::string_view tag, std::string_view message) {
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, "%c/%.*s: %.*s\n", priorityLetter(priority), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
    // Standard output may be buffered when it is not a terminal; flushing makes the line appear at
    // once.
    std::fflush(stdout);
}

void StandardLogSink::console(std::string_view text) {
    std::lock_guard lock(g_outputMutex);
    // Unlike the printf calls, fwrite also passes embedded zero bytes through.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StandardLogSink::messageBox(std::string_view title, std::string_view text) {
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, "message box: %.*s: %.*s\n", int(title.size()), title.data(),
                 int(text.size()), text.data());
    std::fflush(stdout);
}

LogSink* setLogSink(LogSink* sink) {
    // The result may be null, meaning the standard sink; handing it back later restores that
    // state.
    LogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

LogSink& logSink() { return g_sink ? *g_sink : standardSink(); }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);
    logSink().debug(line);
}

void androidLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = vformat(format, args);
    va_end(args);
    // A null tag becomes empty text, since building a string_view from a null pointer is
    // undefined.
    logSink().android(priority, tag ? tag : "", message);
}

void consoleWrite(std::string_view text) { logSink().console(text); }

void showMessageBox(const char* title, const char* text) {
    logSink().messageBox(title ? title : "", text ? text : "");
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
