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

// Fonts already reported, by name and file (or name and resource root when no file is found),
// so that a label redrawn every frame does not flood the log.
std::set<std::string>& reported() {
    static auto* names = new std::set<std::string>;
    return *names;
}

void reportOnce(const std::string& key, const std::string& line) {
    if (reported().insert(key).second) log("%s", line.c_str());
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

// A file cut short or damaged inside can open and yet draw every glyph as nothing, which would
// leave each label blank without a word. So a font first draws the digits and letters it says
// it has; no ink at all means it is unusable. The reason, or empty when it draws.
std::string drawsNothing(TTF_Font* font) {
    std::string probe;
    for (const char* c = "0123456789ABCabc"; *c; ++c)
        if (TTF_GlyphIsProvided32(font, Uint32(*c))) probe += *c;
    if (probe.empty()) return {};  // none of these: nothing to judge it by
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, probe.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return std::string("it cannot draw text: ") + TTF_GetError();
    bool ink = false;
    if (SDL_LockSurface(surface) == 0) {
        const SDL_PixelFormat* format = surface->format;
        for (int y = 0; y < surface->h && !ink; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w && !ink; ++x) ink = (row[x] & format->Amask) != 0;
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return ink ? std::string() : "its glyphs draw nothing; the file is damaged";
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
        if (file.empty()) reportOnce(key, "font: no installed font for '" + name + "'");
    } else if (name.empty()) {
        reportOnce(key, "font: no font name given");
    } else if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        // A file name is taken as a file: no family lookup would find a face of that name.
        const std::string path = FileUtils::instance().fullPathForFilename(name);
        if (FileUtils::fileExists(path))
            file = path;
        else
            reportOnce(key, "font: no font file '" + name + "' (" + path + ")");
    } else if (const std::string local = FileUtils::instance().fullPathForFilename(name + ".ttf");
               FileUtils::fileExists(local)) {
        file = local;
    } else {
        file = fontconfigMatch(name);
        if (file.empty()) reportOnce(key, "font: no installed font for '" + name + "'");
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
    const std::string reportKey = name + '\n' + file;
    if (!TTF_WasInit()) {
        reportOnce(reportKey, "font: cannot open '" + name + "': SDL_ttf is not started");
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font) {
        reportOnce(reportKey, "font: cannot open '" + name + "' (" + file + "): " + TTF_GetError());
    } else if (const std::string fault = drawsNothing(font); !fault.empty()) {
        reportOnce(reportKey, "font: cannot draw with '" + name + "' (" + file + "): " + fault);
        TTF_CloseFont(font);
        font = nullptr;
    }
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
