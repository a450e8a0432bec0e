// Labels on real fonts: font lookup by name, one line and wrapped boxes, alignment, tint, and
// fonts that are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/fonts.h"
#include "engine/core/file_utils.h"
#include "engine/scene/label.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

// Checks labels by what they measure, log and draw: tests compare content sizes and line counts,
// and read pixels back where the placing or colour of the glyphs matters. The text here is long
// enough to need several lines in a narrow box. The resource root is state shared through the
// FileUtils singleton, so a test that changes it goes through useResourceFolder and the fixture
// puts the old root back afterwards.
const char* kLongText = "Find the ten things hidden in the picture before the time runs out";

class LabelTest : public testsupport::HeadlessTest {
protected:
    // A resource folder of our own, so that generated assets do not stand in for system fonts.
    void useResourceFolder(const std::string& folder) {
        // Call this at most once in a test: a second call would save the test's own folder as the
        // root to restore.
        previousRoot_ = FileUtils::instance().getResourceRoot();
        std::filesystem::create_directories(folder);
        FileUtils::instance().setResourceRoot(folder);
    }
    void TearDown() override {
        // Later tests in the process would otherwise look for their files in this folder. An empty
        // value means that the root was not switched.
        if (!previousRoot_.empty()) FileUtils::instance().setResourceRoot(previousRoot_);
        HeadlessTest::TearDown();
    }

private:
    std::string previousRoot_;
};

TEST_F(LabelTest, FontNamesResolveToALocalFileFirstThenToTheSystemFace) {
    // The closing slash matters, as file names are appended to the folder directly.
    const std::string folder = testsupport::temporaryFolder() + "fonts/";
    useResourceFolder(folder);
    const std::string arial = resolveFontFile("Arial");
    EXPECT_NE(arial.find("LiberationSans"), std::string::npos) << arial;

    // A font file in the resource folder wins, whatever the family it holds.
    std::filesystem::copy_file(arial, folder + "velmarokregular.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    // The name was asked for without an extension, yet it resolves to the .ttf file.
    EXPECT_EQ(resolveFontFile("velmarokregular"), folder + "velmarokregular.ttf");
    Label* label = Label::create("Alert", "velmarokregular", 25);
    ASSERT_TRUE(label);
    EXPECT_GT(label->getContentSize().width, 0.f);
    // A font that cannot be found leaves a debug line, so silence shows that each lookup
    // succeeded.
    EXPECT_TRUE(logs.debugLines.empty());
}

TEST_F(LabelTest, MissingFontFileGivesAnEmptyLabelLoggedOnce) {
    Label* label = Label::create("99999", "no-such-font.ttf", 22);
    ASSERT_TRUE(label) << "a label without its font still keeps its place";
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getLineCount(), 0);
    EXPECT_EQ(label->getString(), "99999");
    label->setString("0");
    Label::create("9999", "no-such-font.ttf", 36);
    // The font was wanted by two labels, at sizes 22 and 36, and the text was changed in between:
    // the message is held back per file name, not per label or size.
    EXPECT_EQ(logs.countDebug("no-such-font.ttf"), 1u);
    EXPECT_EQ(openFont("no-such-font.ttf", 22), nullptr);
}

TEST_F(LabelTest, OneLineAndWrappedBoxes) {
    Label* line = Label::create(kLongText, "Arial", 20);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getLineCount(), 1);
    EXPECT_GT(line->getContentSize().width, 300.f);

    // Height 0 sets no limit: the text wraps at 150 and the box grows as tall as its lines.
    Label* box = Label::create(kLongText, "Arial", 20, Size(150, 0), TextAlignment::Center);
    ASSERT_TRUE(box);
    EXPECT_GE(box->getLineCount(), 4);
    EXPECT_EQ(box->getContentSize().width, 150.f);
    EXPECT_GT(box->getContentSize().height, 3.5f * line->getContentSize().height);
    // What is drawn stays within the box.
    box->setPosition(512, 384);
    const Pixels::Box ink = drawToPixels(box).inkBox();
    // The box is centred on x = 512, so half its width, 75, lies on each side.
    EXPECT_GE(ink.left, 512 - 75);
    EXPECT_LE(ink.right, 512 + 75);

    // Empty text: nothing to show.
    box->setString("");
    // Even the fixed width of 150 is given up when there is no text.
    EXPECT_EQ(box->getContentSize(), Size());
    EXPECT_EQ(box->getLineCount(), 0);
    // A size that is not whole opens the nearest one.
    Label* odd = Label::create("0", "Arial", 21.6f);
    Label* even = Label::create("0", "Arial", 22.f);
    EXPECT_EQ(odd->getContentSize(), even->getContentSize());
}

TEST_F(LabelTest, LinesOfABoxKeepToTheAlignedSide) {
    const float boxWidth = 400;
    struct Case {
        TextAlignment alignment;
        const char* name;
    };
    int lefts[3] = {}, rights[3] = {};
    const Case cases[] = {{TextAlignment::Left, "left"}, {TextAlignment::Center, "centre"},
                          {TextAlignment::Right, "right"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        Label* label = Label::create("a short line", "Arial", 20, Size(boxWidth, 0), cases[i].alignment);
        ASSERT_TRUE(label);
        // Anchored at its lower left corner, the box covers x from 100 to 500, so the ink should
        // touch 100, centre on 300 or end at 500. The tolerance of 4 leaves room for the blank
        // margin of a glyph.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 300);
        const Pixels::Box ink = drawToPixels(label).inkBox();
        lefts[i] = ink.left;
        rights[i] = ink.right;
    }
    EXPECT_NEAR(lefts[0], 100, 4);
    EXPECT_NEAR(rights[2], 100 + boxWidth, 4);
    EXPECT_NEAR((lefts[1] + rights[1]) / 2.0, 100 + boxWidth / 2, 4);
}

TEST_F(LabelTest, TextIsWhiteAndTheNodeColourTintsIt) {
    Label* label = Label::create("Score 0", "Arial", 28);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getColor(), Color3B::WHITE);
    label->setColor(Color3B::YELLOW);
    label->setPosition(200, 200);
    const Pixels pixels = drawToPixels(label);
    int inked = 0;
    for (std::uint32_t p : pixels.values) {
        if ((p & 0xff) < 250) continue;  // edges are blended with transparency
        ++inked;
        // Pixels are packed red, green, blue, alpha from the high byte down. White text times
        // yellow keeps red and green high and brings blue to exactly 0.
        EXPECT_EQ(p & 0x0000ff00, 0u) << std::hex << p;  // no blue
        EXPECT_GT(p >> 24, 200u);
        EXPECT_GT((p >> 16) & 0xff, 200u);
    }
    // If no pixel were opaque, the loop would check nothing and still pass.
    EXPECT_GT(inked, 50);
}

}  // namespace
