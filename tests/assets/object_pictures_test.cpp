// The object pictures and the scenes they hide in: every object has a picture of its own, the
// pictures stand clear of each other in the item bar, and no decoy of a scene shows one of its
// level's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/generator/object_pictures.h"
#include "level/level_record.h"
#include "tests/assets/asset_files.h"

namespace {

using namespace assettest;

// The pictures of a level's ten objects, in record order; a missing entry fails the test.
std::vector<gen::ObjectPicture> picturesOfLevel(const LevelRecord& record) {
    std::vector<gen::ObjectPicture> pictures;
    for (const HiddenObjectRecord& object : record.hiddenObjects) {
        const std::string name = gen::objectName(object.objectImage, record.levelNumber);
        EXPECT_FALSE(name.empty()) << object.objectImage << " is not named Name_Level_" << record.levelNumber
                                   << "_Ipad.png";
        const gen::ObjectPicture* picture = gen::pictureOfObject(name);
        EXPECT_NE(picture, nullptr) << "no picture for \"" << name << "\" (" << object.objectImage << ")";
        if (picture) pictures.push_back(*picture);
    }
    return pictures;
}

TEST(ObjectPictureTable, EveryObjectOfEveryLevelHasAPictureOfItsOwnAmongItsTen) {
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::vector<gen::ObjectPicture> pictures = picturesOfLevel(*findLevelRecord(n));
        ASSERT_EQ(pictures.size(), std::size_t(kHiddenObjectCount));
        for (int i = 0; i < kHiddenObjectCount; ++i)
            for (int j = i + 1; j < kHiddenObjectCount; ++j)
                EXPECT_FALSE(pictures[i] == pictures[j])
                    << "objects " << i + 1 << " and " << j + 1 << " both show " << pictures[i].key();
    }
}

TEST(ObjectPictureTable, NamesAreTheFileNamesLessTheirLevelSuffix) {
    struct Case {
        const char* file;
        int level;
        const char* name;  // "" when the file is not an object picture of that level
    };
    const Case cases[] = {
        {"Coins_Bag_Level_1_Ipad.png", 1, "Coins_Bag"},
        {"Riding_Shooe_Copy_Level_11_Ipad.png", 11, "Riding_Shooe_Copy"},
        {"Glove_Level_1_Ipad.png", 11, ""},
        {"Glove_Level_11_Ipad.png", 1, ""},
        {"_Level_3_Ipad.png", 3, ""},
        {"Glove.png", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gen::objectName(c.file, c.level), c.name) << c.file;
}

// Decoys are what a player must tell the objects from: none may show one of the level's ten or
// a thing of the same family (goggles where the bar asks for glasses).
TEST(LevelDecoys, NoneShowsOrResemblesAnObjectOfItsLevel) {
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelRecord& record = *findLevelRecord(n);
        const std::vector<gen::ObjectPicture> own = picturesOfLevel(record);
        const std::vector<gen::Decoy> decoys = gen::levelDecoys(record);
        EXPECT_GE(decoys.size(), 30u) << "too few decoys to hide ten objects among";
        for (const gen::Decoy& decoy : decoys)
            for (std::size_t i = 0; i < own.size(); ++i)
                EXPECT_FALSE(decoy.picture.looksLike(own[i]))
                    << "a decoy at (" << decoy.x << ", " << decoy.y << ") shows " << decoy.picture.key()
                    << ", like object " << i + 1;
    }
}

TEST(LevelDecoys, FollowTheLevelNumberAndDifferBetweenLevels) {
    const LevelRecord& one = *findLevelRecord(1);
    const std::vector<gen::Decoy> first = gen::levelDecoys(one), again = gen::levelDecoys(one);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i].picture == again[i].picture);
        EXPECT_EQ(first[i].x, again[i].x);
        EXPECT_EQ(first[i].y, again[i].y);
    }
    const std::vector<gen::Decoy> other = gen::levelDecoys(*findLevelRecord(2));
    ASSERT_FALSE(other.empty());
    EXPECT_FALSE(other[0].x == first[0].x && other[0].y == first[0].y && other[0].picture == first[0].picture);
}

// ---- The generated files ----

class ObjectPictureFiles : public GeneratedAssets {};

// The touch box is the picture; the glyph fills the box in its middle and leaves the margin
// around it clear, which is what keeps bar neighbours apart.
TEST_F(ObjectPictureFiles, EachIsAGlyphFillingTheMiddleOfItsTouchBox) {
    const int margin = (gen::kObjectSide - gen::kObjectGlyphSide) / 2;
    for (int n = 1; n <= kLevelCount; ++n) {
        for (const HiddenObjectRecord& object : findLevelRecord(n)->hiddenObjects) {
            SCOPED_TRACE(object.objectImage);
            Picture picture(dir_ / object.objectImage);
            ASSERT_TRUE(picture) << IMG_GetError();
            ASSERT_EQ(picture.width(), gen::kObjectSide);
            ASSERT_EQ(picture.height(), gen::kObjectSide);
            ASSERT_TRUE(picture.hasAlpha());
            int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.at(x, y).a > 0) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << "nothing drawn";
            EXPECT_GE(left, margin);
            EXPECT_GE(top, margin);
            EXPECT_LT(right, picture.width() - margin);
            EXPECT_LT(bottom, picture.height() - margin);
            EXPECT_GE(std::max(right - left, bottom - top) + 1, gen::kObjectGlyphSide - 1) << "drawn smaller than its box";
        }
    }
}

// Objects of one picture in the table have the same pixels, and the ten of a level differ: what
// the bar shows is what the table says.
TEST_F(ObjectPictureFiles, FilesFollowTheTable) {
    std::map<std::string, std::vector<unsigned char>> pixelsOfPicture;
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord& record = *findLevelRecord(n);
        std::vector<std::vector<unsigned char>> ten;
        for (const HiddenObjectRecord& object : record.hiddenObjects) {
            SCOPED_TRACE(object.objectImage);
            const gen::ObjectPicture* picture =
                gen::pictureOfObject(gen::objectName(object.objectImage, record.levelNumber));
            ASSERT_NE(picture, nullptr);
            std::vector<unsigned char> bytes = readBytes(dir_ / object.objectImage);
            ASSERT_FALSE(bytes.empty());
            const auto [known, fresh] = pixelsOfPicture.try_emplace(picture->key(), bytes);
            if (!fresh) {
                EXPECT_TRUE(known->second == bytes) << "differs from another object showing " << picture->key();
            }
            ten.push_back(std::move(bytes));
        }
        for (std::size_t i = 0; i < ten.size(); ++i)
            for (std::size_t j = i + 1; j < ten.size(); ++j)
                EXPECT_FALSE(ten[i] == ten[j]) << "level " << n << ": objects " << i + 1 << " and " << j + 1
                                                << " look the same";
    }
}

// Where a picture's drawn pixels land in the bar, in design points (y up), as the engine places
// a sprite: anchor in the middle, scaled, then turned clockwise about it.
class BarCells {
public:
    BarCells() : owner_(std::size_t(kWidth) * kHeight, -1) {}

    // Marks the cells under the drawn pixels of picture `index`; returns the index of another
    // picture that already covers one of them, if any.
    std::optional<int> mark(int index, const Picture& picture, const HiddenObjectRecord& bar) {
        std::optional<int> clash;
        const float radians = bar.barRotation * 3.14159265f / 180;
        const float c = std::cos(radians), s = std::sin(radians);
        const float w = picture.width(), h = picture.height();
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px) {
                if (picture.at(px, py).a == 0) continue;
                float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
                constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                for (const auto& corner : kCorners) {
                    const float lx = (px + corner[0] - w / 2) * bar.barScaleX;
                    const float ly = (h / 2 - (py + corner[1])) * bar.barScaleY;
                    const float x = bar.barX + lx * c + ly * s, y = bar.barY - lx * s + ly * c;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
                // Cells the pixel reaches into; a shared edge is not an overlap.
                for (int y = int(std::floor(y0 + 1e-3f)); y < int(std::ceil(y1 - 1e-3f)); ++y)
                    for (int x = int(std::floor(x0 + 1e-3f)); x < int(std::ceil(x1 - 1e-3f)); ++x) {
                        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                        int& cell = owner_[std::size_t(y) * kWidth + std::size_t(x)];
                        if (cell >= 0 && cell != index) clash = cell;
                        cell = index;
                    }
            }
        return clash;
    }

private:
    static constexpr int kWidth = 1024, kHeight = 768;
    std::vector<int> owner_;
};

TEST_F(ObjectPictureFiles, BarPicturesKeepTheirDrawnPixelsApartAtTheirPlacesAndScales) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord& record = *findLevelRecord(n);
        BarCells cells;
        for (int i = 0; i < kHiddenObjectCount; ++i) {
            const HiddenObjectRecord& object = record.hiddenObjects[i];
            Picture picture(dir_ / object.objectImage);
            ASSERT_TRUE(picture) << object.objectImage;
            const std::optional<int> clash = cells.mark(i, picture, object);
            EXPECT_FALSE(clash) << "level " << n << ": the bar pictures of objects " << (clash ? *clash + 1 : 0)
                                << " and " << i + 1 << " (" << object.objectImage << ") overlap";
        }
    }
}

}  // namespace
