// No font at all: fontconfig runs on a configuration without a single font folder (set for this
// process alone through FONTCONFIG_FILE), and the assets hold no font file. Every label is then
// empty, the one line names the font, and the game is played as ever.
#include <gtest/gtest.h>

#include "engine/scene/label.h"
#include "level/level_scene.h"
#include "tests/faults/game_run.h"

namespace {

class MissingFontTest : public faulttest::GameRun {};

TEST_F(MissingFontTest, OneLineNamesTheFontAndEveryLabelIsEmpty) {
    ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr) << "run through ctest, which sets it";
    logs.clear();

    playPastTheDamage([](LevelScene* level) {
        for (const engine::Label* label : {level->scoreLabel(), level->coinsLabel(), level->hintsLabel()}) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getContentSize().width, 0.f);
            EXPECT_EQ(label->getContentSize().height, 0.f);
        }
    });
    if (HasFatalFailure()) return;

    EXPECT_EQ(linesNaming("'Arial'"), 1u) << linesAbout("font");
    EXPECT_EQ(logs.countDebug("font: no installed font for 'Arial'"), 1u);
}

}  // namespace
