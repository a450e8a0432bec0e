// One asset damaged in a copy of the asset folder, then the whole game played past it: one log
// line names the file, and every screen of the road still comes up and answers.
//
// A picture that cannot be loaded shows nothing: its sprite keeps its place and has a zero box.
// A font that cannot be used leaves its labels empty.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "tests/faults/game_run.h"

namespace {

using engine::Vec2;

enum class Damage {
    Remove,   // the file is gone
    Empty,    // zero bytes
    Garble,   // bytes in the middle turned to noise, the size kept
    CutHalf,  // only its first half
};

void damage(const std::string& path, Damage how) {
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The copy's file is replaced, never written through, so the generated original stays whole.
    std::filesystem::remove(path);
    if (how == Damage::Remove) return;
    if (how == Damage::Empty) bytes.clear();
    if (how == Damage::Garble)
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 2000 && i < bytes.size(); ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
    if (how == Damage::CutHalf) bytes.resize(bytes.size() / 2);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A sprite that shows no picture: no texture, no size, at its design place.
void expectEmptyAt(const engine::Sprite* sprite, Vec2 place) {
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 0.f);
    EXPECT_EQ(sprite->getContentSize().height, 0.f);
    EXPECT_EQ(sprite->getBoundingBox().size.width, 0.f);
    EXPECT_EQ(sprite->getBoundingBox().size.height, 0.f);
    EXPECT_EQ(sprite->getPosition(), place);
}

struct Case {
    const char* what;
    const char* file;
    Damage how;
    const char* reason;  // in the line that names the file
    void (*atLevel)(LevelScene*);
    // Where the file comes from when the assets hold none; null: it is one of theirs.
    std::string (*original)() = nullptr;
};

// The face fontconfig gives the game for "Arial"; a copy of it named "Arial.ttf" among the
// assets is what the game then loads.
std::string installedArial() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

// The HUD's labels show nothing.
void expectBlankLabels(LevelScene* level) {
    for (const engine::Label* label :
         {level->scoreLabel(), level->coinsLabel(), level->hintsLabel()}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, 0.f);
    }
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.what << " (" << c.file << ")"; }

const Case kCases[] = {
    {"MissingPicture", "new_hint_ipad.png", Damage::Remove, "No such file",
     [](LevelScene* level) { expectEmptyAt(level->hintButton(), Vec2(780, 721)); }},
    {"EmptyPicture", "my_score_ipad.png", Damage::Empty, "empty file", nullptr},
    {"CorruptJpeg", "Level_1_BG_Ipad.jpg", Damage::Garble, "not a picture",
     [](LevelScene* level) { expectEmptyAt(level->background(), Vec2(512, 384)); }},
    // The decoder would make up the missing half in grey, silently; it is refused instead.
    {"JpegCutShort", "Level_1_BG_Ipad.jpg", Damage::CutHalf, "cut short",
     [](LevelScene* level) { expectEmptyAt(level->background(), Vec2(512, 384)); }},
    {"CorruptPng", "levelselection-bg.png", Damage::Garble, "not a picture", nullptr},
    {"MissingSoundEffect", "Right.mp3", Damage::Remove, "cannot load effect", nullptr},
    {"MissingMusic", "Mainscreen.mp3", Damage::Remove, "cannot load music", nullptr},
    // It opens, and each glyph draws as nothing.
    {"FontCutShort", "Arial.ttf", Damage::CutHalf, "its glyphs draw nothing", expectBlankLabels,
     installedArial},
    {"EmptyFont", "Arial.ttf", Damage::Empty, "cannot open 'Arial'", expectBlankLabels,
     installedArial},
};

class DamagedAssetTest : public faulttest::GameRun, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedAssetTest, OneLineNamesTheFileAndTheGameGoesOn) {
    const Case& c = GetParam();
    copyAssets(c.what);
    if (c.original) {
        const std::string original = c.original();
        ASSERT_FALSE(original.empty()) << "no original for " << c.file;
        std::filesystem::copy_file(original, copied(c.file));
    }
    damage(copied(c.file), c.how);
    logs.clear();

    playPastTheDamage(c.atLevel);
    if (HasFatalFailure()) return;

    EXPECT_EQ(linesNaming(c.file), 1u) << linesAbout(c.file);
    EXPECT_EQ(logs.countDebug(c.reason), 1u) << linesAbout(c.file);
    EXPECT_TRUE(screenshotSaved());
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedAssetTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
