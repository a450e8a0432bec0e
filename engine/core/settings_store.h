#pragma once
// A small key-value store of bool, int, float and string values that outlives the process.
//
// The file ("settings.txt" in the writable path) is text, one value a line:
//     <type> <key> <value>
// with type one of b, i, f, s; key and string value percent-encoded (no spaces, no line ends).
// A missing file starts empty; a corrupt one starts empty too, with one log line naming the
// file and the first bad line, and is kept aside as "settings.txt.corrupt" so nothing is lost
// (a later one as "settings.txt.corrupt.2", and so on: no copy is written over). One that
// cannot be read is kept aside alike, as "settings.txt.unreadable"; one that cannot be moved
// aside is never written over.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<bool, int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    static SettingsStore& instance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    std::string getStringForKey(const char* key, const std::string& defaultValue = {});
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes every value to the file, atomically. False (and a log line) when it cannot.
    bool flush();

    // Where the file lives; by default the writable path's "settings.txt". Setting it drops the
    // values in memory; they are read again from the new file on next use.
    void setFilePath(std::string path);
    std::string getFilePath();

    // The file format, apart from the file: pure functions, so they can be fuzzed.
    static std::optional<Values> parse(std::string_view text, std::string* error = nullptr);
    static std::string serialize(const Values& values);

private:
    void load();
    // Moves the file at `path` aside under a free name, with one log line saying `why`; when it
    // cannot, keeps flush() off it.
    void keepAside(const std::string& path, const char* suffix, const std::string& why);
    const Value* find(const char* key);

    Values values_;
    std::string path_;
    bool loaded_ = false;
    bool keepOff_ = false;  // the file holds values that could not be read, nor moved aside
};

}  // namespace engine
