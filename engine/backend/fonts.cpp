#include "engine/backend/fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <future>
#include <map>
#include <set>
#include <utility>

#include "engine/core/file_utils.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The caches are never destroyed: fonts still open at exit stay reachable, and labels freed by
// other static objects at exit find the caches still there.

// Keyed by resource root and name: a test or host that moves the root gets fresh answers.
std::map<std::string, std::string>& resolved() {
    static auto* files = new std::map<std::string, std::string>;
    return *files;
}

// Lookups under way on their own threads, by the same key.
std::map<std::string, std::shared_future<std::string>>& lookups() {
    static auto* pending = new std::map<std::string, std::shared_future<std::string>>;
    return *pending;
}

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>;
    return *fonts;
}

// Names already reported, so that a label redrawn every frame does not flood the log.
std::set<std::string>& reported() {
    static auto* names = new std::set<std::string>;
    return *names;
}

void reportOnce(const std::string& name, const std::string& line) {
    if (reported().insert(name).second) log("%s", line.c_str());
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::string s(suffix);
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

std::string fontconfigMatch(const std::string& family) {
    // A configuration of our own, destroyed after the lookup: fontconfig's global one is never
    // freed, and lookups are few (one per name).
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
}

// Whether `name` is a family for fontconfig rather than a file of ours.
bool needsFontconfig(const std::string& name) {
    return !name.empty() && !endsWith(name, ".ttf") && !endsWith(name, ".otf") &&
           !FileUtils::fileExists(FileUtils::instance().fullPathForFilename(name + ".ttf"));
}

std::string fontKey(const std::string& name) {
    return FileUtils::instance().getResourceRoot() + '\n' + name;
}

}  // namespace

void prefetchFontFile(const std::string& name) {
    const std::string key = fontKey(name);
    if (resolved().count(key) || lookups().count(key) || !needsFontconfig(name)) return;
    lookups()[key] = std::async(std::launch::async, fontconfigMatch, name).share();
}

std::string resolveFontFile(const std::string& name) {
    const std::string key = fontKey(name);
    if (const auto it = resolved().find(key); it != resolved().end()) return it->second;

    std::string file;
    if (const auto it = lookups().find(key); it != lookups().end()) {
        file = it->second.get();
        lookups().erase(it);
        if (file.empty()) reportOnce(name, "font: no installed font for '" + name + "'");
    } else if (name.empty()) {
        reportOnce(name, "font: no font name given");
    } else if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        // A file name is taken as a file: no family lookup would find a face of that name.
        const std::string path = FileUtils::instance().fullPathForFilename(name);
        if (FileUtils::fileExists(path))
            file = path;
        else
            reportOnce(name, "font: no font file '" + name + "' (" + path + ")");
    } else if (const std::string local = FileUtils::instance().fullPathForFilename(name + ".ttf");
               FileUtils::fileExists(local)) {
        file = local;
    } else {
        file = fontconfigMatch(name);
        if (file.empty()) reportOnce(name, "font: no installed font for '" + name + "'");
    }
    resolved()[key] = file;
    return file;
}

TTF_Font* openFont(const std::string& name, int pointSize) {
    const std::string file = resolveFontFile(name);
    if (file.empty()) return nullptr;
    if (pointSize < 1) pointSize = 1;
    const auto key = std::make_pair(file, pointSize);
    if (const auto it = openFonts().find(key); it != openFonts().end()) return it->second;
    if (!TTF_WasInit()) {
        reportOnce(name, "font: cannot open '" + name + "': SDL_ttf is not started");
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font)
        reportOnce(name, "font: cannot open '" + name + "' (" + file + "): " + TTF_GetError());
    // A failure is kept too, as null, so it is not tried again every frame.
    openFonts()[key] = font;
    return font;
}

void closeAllFonts() {
    for (auto& [key, lookup] : lookups()) lookup.wait();
    lookups().clear();
    if (TTF_WasInit())
        for (auto& [key, font] : openFonts())
            if (font) TTF_CloseFont(font);
    openFonts().clear();
    resolved().clear();
    reported().clear();
}

}  // namespace engine
