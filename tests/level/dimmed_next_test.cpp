// The completion panel's next button as the player sees it: at the end of a stage it is drawn at
// opacity 50 over the panel, against the same button drawn whole at level 1. Read from the drawn
// pixels of the whole scene at the player's 1024 × 768.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_texture.h"
#include "tests/level/level_fixture.h"

namespace leveltest {
namespace {

// The next button's picture, 110 × 110 around its menu's point (634, 249), in view pixels.
constexpr int kLeft = 634 - 55, kTop = 768 - 249 - 55, kSide = 110;

struct Rgb {
    int r, g, b;
};

class DimmedNextTest : public LevelTest {
protected:
    // The running scene drawn as the screen shows it; the button's box, top row first.
    static std::vector<Rgb> buttonBox() {
        std::vector<Rgb> box;
        engine::RenderTexture* target = engine::RenderTexture::create(1024, 768);
        if (!target) {
            ADD_FAILURE() << "no render texture";
            return box;
        }
        target->begin();
        engine::Director::getInstance()->getRunningScene()->visit();
        target->end();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        if (!target->readPixels(pixels, width, height) || width != 1024 || height != 768) {
            ADD_FAILURE() << "cannot read the drawn scene";
            return box;
        }
        for (int y = kTop; y < kTop + kSide; ++y)
            for (int x = kLeft; x < kLeft + kSide; ++x) {
                const std::uint32_t p = pixels[std::size_t(y) * 1024 + std::size_t(x)];
                box.push_back({int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)});
            }
        return box;
    }

    // Level n completed; the button's box with the button drawn and with it hidden.
    struct Drawn {
        std::vector<Rgb> withButton, behindIt;
    };
    static Drawn completedPanel(int n) {
        Drawn drawn;
        LevelScene* level = open(n);
        if (!level) {
            ADD_FAILURE() << "level " << n << " does not open";
            return drawn;
        }
        findAll(level);
        if (framesUntilPanel(level, 1200) < 0) {
            ADD_FAILURE() << "level " << n << ": no completion panel";
            return drawn;
        }
        runFrames(30);  // past the reward's count-up
        drawn.withButton = buttonBox();
        level->nextMenu()->setVisible(false);
        drawn.behindIt = buttonBox();
        level->nextMenu()->setVisible(true);
        return drawn;
    }
};

TEST_F(DimmedNextTest, LastLevelOfEachStageDrawsNextAtOpacity50AgainstLevel1) {
    const Drawn whole = completedPanel(1);
    ASSERT_EQ(whole.withButton.size(), std::size_t(kSide * kSide));
    // Where the whole button stands out from the panel behind it.
    std::vector<std::size_t> button;
    for (std::size_t i = 0; i < whole.withButton.size(); ++i) {
        const Rgb a = whole.withButton[i], b = whole.behindIt[i];
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) button.push_back(i);
    }
    ASSERT_GT(button.size(), std::size_t(kSide * kSide / 3)) << "level 1 shows no next button";

    struct Case {
        int level;
        int opacity;
    };
    for (const Case c : {Case{10, 50}, Case{20, 50}, Case{30, 50}, Case{11, 255}, Case{21, 255}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Drawn drawn = completedPanel(c.level);
        ASSERT_EQ(drawn.withButton.size(), whole.withButton.size());
        int wrong = 0;
        for (std::size_t i : button) {
            // The button laid over what lies behind it at the given opacity.
            auto expected = [&](int front, int back) { return back + (front - back) * c.opacity / 255; };
            const Rgb got = drawn.withButton[i], front = whole.withButton[i], back = drawn.behindIt[i];
            if (std::abs(got.r - expected(front.r, back.r)) > 4 || std::abs(got.g - expected(front.g, back.g)) > 4 ||
                std::abs(got.b - expected(front.b, back.b)) > 4)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << button.size() << " pixels of the button";
    }
}

}  // namespace
}  // namespace leveltest
