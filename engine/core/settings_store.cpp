/*
 * Keeps typed settings in a map in memory and carries them to and from a percent-encoded text
 * file. The typed getters and setters go through load() first, which reads the file once per path;
 * parse() turns the text into a map or rejects it whole, and a file that is unreadable or corrupt
 * goes to keepAside(). Setters change memory only: nothing reaches the disk before flush(), which
 * writes the whole map. The map and its flags are shared without a lock, so calls have to come one
 * at a time.
 */
#include "engine/core/settings_store.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/file_utils.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings.txt";
constexpr const char* kHeader = "# brisquel settings: <type b|i|f|s> <key> <value>, percent-encoded\n";

// Spaces and line ends separate the fields, so they are escaped with the other control bytes and
// '%' itself: a space (0x20) becomes "%20", from 0x20 >> 4 = 2 and 0x20 & 15 = 0. The loop
// variable is unsigned so that bytes from 0x80 up pass through unchanged; as negative numbers they
// would fall into the escaped range and index outside kHex.
std::string encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if (ch <= 0x20 || ch == '%' || ch == 0x7f) {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        } else {
            out += char(ch);
        }
    }
    return out;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Stricter than a plain unescape: a raw space or control byte is refused, because encode() never
// leaves one. A string value that still has a carriage return at its end therefore fails. After a
// failure `out` holds the part decoded so far.
bool decode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '%') {
            // Both digits must be there: "%4" gives 0 + 2 >= 2 and is refused, "%41" gives 2 >= 3,
            // which is false, and decodes to 'A'.
            if (i + 2 >= text.size()) return false;
            const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += char(high * 16 + low);
            i += 2;
        } else if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) {
            return false;
        } else {
            out += ch;
        }
    }
    return true;
}

std::string formatFloat(float value) {
    char text[32];
    // Nine significant digits bring any finite float back to the same value; 0.1f is written as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

bool parseValue(char type, std::string_view text, SettingsStore::Value& value) {
    switch (type) {
        case 'b':
            if (text == "0") value = false;
            else if (text == "1") value = true;
            else return false;
            return true;
        case 'i': {
            int number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole text has to be the number. from_chars stops at the first character that
            // does not fit, so "12x" leaves `end` short of the text's end, and a number outside
            // int's range comes back as an error.
            if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
            value = number;
            return true;
        }
        case 'f': {
            if (text.empty() || text.size() > 40) return false;
            // strtof needs a terminated string, while the view points into the middle of the
            // file's text.
            const std::string copy(text);
            char* end = nullptr;
            errno = 0;
            const float number = std::strtof(copy.c_str(), &end);
            if (end != copy.c_str() + copy.size()) return false;
            value = number;
            return true;
        }
        case 's': {
            std::string decoded;
            if (!decode(text, decoded)) return false;
            value = std::move(decoded);
            return true;
        }
    }
    return false;
}

}  // namespace

// One bad line rejects the whole text, and the values read before it are dropped. For "s title
// a%20b" the type is 's', the search from index 2 finds the second space at 7, the key is "title"
// and the value "a b". Blank and '#' lines are skipped but counted, so the number in the error is
// the line's place in the file, from 1.
std::optional<SettingsStore::Values> SettingsStore::parse(std::string_view text, std::string* error) {
    Values values;
    int lineNumber = 0;
    auto fail = [&](const char* why) -> std::optional<Values> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end is still read; the empty view then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // The length is checked first, as line[1] and the search from index 2 rely on it.
        if (line.size() < 3 || line[1] != ' ') return fail("expected '<type> <key> <value>'");
        const char type = line[0];
        const std::size_t keyEnd = line.find(' ', 2);
        if (keyEnd == std::string_view::npos) return fail("expected '<type> <key> <value>'");
        std::string key;
        if (!decode(line.substr(2, keyEnd - 2), key) || key.empty()) return fail("bad key");
        Value value;
        if (type != 'b' && type != 'i' && type != 'f' && type != 's') return fail("unknown type");
        // The value may be empty: "s name " has its second space at the end, and yields an empty
        // string. The other types refuse empty text.
        if (!parseValue(type, line.substr(keyEnd + 1), value)) return fail("bad value");
        // When a key appears twice, the later line wins, even with another type.
        values.insert_or_assign(std::move(key), std::move(value));
    }
    return values;
}

std::string SettingsStore::serialize(const Values& values) {
    std::string text = kHeader;
    // The map is sorted by key, so equal values give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : values) {
        std::string line;
        if (const bool* b = std::get_if<bool>(&value)) line = std::string("b ") + encode(key) + (*b ? " 1" : " 0");
        else if (const int* i = std::get_if<int>(&value)) line = "i " + encode(key) + " " + std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value)) line = "f " + encode(key) + " " + formatFloat(*f);
        else line = "s " + encode(key) + " " + encode(std::get<std::string>(value));
        text += line;
        text += '\n';
    }
    return text;
}

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

void SettingsStore::setFilePath(std::string path) {
    path_ = std::move(path);
    values_.clear();
    loaded_ = false;
    // The flag spoke of the old file only; load() decides it anew for the new one.
    keepOff_ = false;
}

std::string SettingsStore::getFilePath() {
    if (path_.empty()) path_ = FileUtils::instance().getWritablePath() + kFileName;
    return path_;
}

void SettingsStore::load() {
    if (loaded_) return;
    // Set before anything is read, so that a failure is not tried and logged again at every
    // lookup. The store then goes on from an empty map until setFilePath() clears the flag.
    loaded_ = true;
    values_.clear();
    const std::string path = getFilePath();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            log("settings: no file at '%s' yet; starting empty", path.c_str());
        else
            log("settings: cannot look for '%s' (%s); starting empty", path.c_str(),
                std::strerror(errno));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        // Left where it is: it is not ours to move, and no write can replace it.
        log("settings: '%s' is %s, not a file; starting empty", path.c_str(),
            S_ISDIR(info.st_mode) ? "a folder" : "something else");
        return;
    }
    std::string readError;
    const auto data = FileUtils::readFile(path, &readError);
    if (!data) {
        keepAside(path, ".unreadable", "cannot be read (" + readError + ")");
        return;
    }
    std::string parseError;
    auto parsed = parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
                        &parseError);
    if (!parsed) {
        keepAside(path, ".corrupt", "is corrupt (" + parseError + ")");
        return;
    }
    values_ = std::move(*parsed);
}

void SettingsStore::keepAside(const std::string& path, const char* suffix, const std::string& why) {
    // The first free name of path + suffix, + suffix + ".2", ".3"…: an earlier copy is never
    // written over. A hard link takes the name only if it is free; where the file system has
    // none, a look and a rename do.
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path + suffix;
        if (n > 1) aside += '.' + std::to_string(n);
        bool moved = false;
        // The new name is made before the old one goes, so the contents have a name at every
        // moment. If the unlink fails, both names remain and the file counts as not moved.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            moved = ::unlink(path.c_str()) == 0;
        } else if (errno == EEXIST) {
            continue;
        } else {
            struct stat taken {};
            // lstat looks at the name itself, so even a symbolic link that leads nowhere counts as
            // taken.
            if (::lstat(aside.c_str(), &taken) == 0) continue;
            moved = ::rename(path.c_str(), aside.c_str()) == 0;
        }
        if (!moved) break;
        log("settings: '%s' %s; starting empty, the file is kept as '%s'", path.c_str(),
            why.c_str(), aside.c_str());
        return;
    }
    // Its values are lost to this run, but must not be to the next: nothing is written over it.
    keepOff_ = true;
    log("settings: '%s' %s and cannot be set aside (%s); starting empty, and the file is left "
        "as it is",
        path.c_str(), why.c_str(), std::strerror(errno));
}

// A null key is looked up as the empty one. The pointer leads into the map and lasts only while
// its entry does, so the getters copy the value out at once.
const SettingsStore::Value* SettingsStore::find(const char* key) {
    load();
    const auto it = values_.find(std::string_view(key ? key : ""));
    return it == values_.end() ? nullptr : &it->second;
}

// The stored type has to match exactly, here and in the getters below: an integer 1 asked for as a
// bool gives the default, with no conversion.
bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) {
    const Value* value = find(key);
    const bool* b = value ? std::get_if<bool>(value) : nullptr;
    return b ? *b : defaultValue;
}

int SettingsStore::getIntegerForKey(const char* key, int defaultValue) {
    const Value* value = find(key);
    const int* i = value ? std::get_if<int>(value) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::getFloatForKey(const char* key, float defaultValue) {
    const Value* value = find(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::getStringForKey(const char* key, const std::string& defaultValue) {
    const Value* value = find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : defaultValue;
}

// Loading comes first in every setter: a later load() would clear the map and lose the value just
// set. Assigning also replaces the type an earlier value of this key had.
void SettingsStore::setBoolForKey(const char* key, bool value) { load(); values_.insert_or_assign(key, value); }
void SettingsStore::setIntegerForKey(const char* key, int value) { load(); values_.insert_or_assign(key, value); }
void SettingsStore::setFloatForKey(const char* key, float value) { load(); values_.insert_or_assign(key, value); }
void SettingsStore::setStringForKey(const char* key, const std::string& value) {
    load();
    values_.insert_or_assign(key, value);
}

bool SettingsStore::flush() {
    // Without this, a flush before the first lookup would write an empty map over the saved
    // values. It also has to precede the test of keepOff_, which load() may set.
    load();
    const std::string path = getFilePath();
    if (keepOff_) {
        log("settings: not writing '%s': it holds values this run could not read", path.c_str());
        return false;
    }
    const std::string text = serialize(values_);
    std::string error;
    if (!FileUtils::writeFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &error)) {
        log("settings: cannot write '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
