// The generated files: every name that the catalog, the level records and the preview patterns
// give exists, loads, and has the size and kind that its screen relies on.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "assets/catalog.h"
#include "level/level_record.h"
#include "tests/assets/asset_files.h"

namespace {

using namespace assettest;

// The look decides which pixels are probed: the centre, and for frames, particles and the default
// shapes a corner as well. A failed ASSERT ends the whole test, leaving later entries unchecked,
// while a failed EXPECT lets the loop go on.
TEST_F(GeneratedAssets, ScreenPicturesHaveTheirCatalogSizeAndLook) {
    for (const assets::Picture* entry : assets::screenPictures()) {
        SCOPED_TRACE(entry->file);
        Picture picture(dir_ / entry->file);
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_EQ(picture.width(), entry->width);
        EXPECT_EQ(picture.height(), entry->height);
        const int cx = picture.width() / 2, cy = picture.height() / 2;
        switch (entry->look) {
        case assets::Look::Backdrop:
        case assets::Look::Title:
            EXPECT_EQ(picture.at(cx, cy).a, 255);
            break;
        case assets::Look::Veil: {
            const SDL_Color c = picture.at(cx, cy);
            EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) << "the veil is tinted by the game";
            break;
        }
        case assets::Look::Frame:
            // The level's picture shows through the middle; the edge is covered.
            ASSERT_TRUE(picture.hasAlpha());
            EXPECT_EQ(picture.at(cx, cy).a, 0);
            EXPECT_EQ(picture.at(2, 2).a, 255);
            EXPECT_EQ(picture.at(cx, picture.height() - 10).a, 255);
            break;
        case assets::Look::Particle:
            ASSERT_TRUE(picture.hasAlpha());
            EXPECT_GT(picture.at(cx, cy).a, 200);
            EXPECT_EQ(picture.at(0, 0).a, 0);
            break;
        default:
            // Buttons, plates and panels: a shape on a transparent ground.
            ASSERT_TRUE(picture.hasAlpha());
            EXPECT_EQ(picture.at(0, 0).a, 0);
            EXPECT_EQ(picture.at(cx, cy).a, 255);
            break;
        }
    }
}

TEST_F(GeneratedAssets, LevelPicturesAreFullScreenJpegs) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        SCOPED_TRACE(record->backgroundImage);
        // A file that cannot be opened yields no bytes, so the size assertion reports it before
        // the first three are indexed.
        const std::vector<unsigned char> bytes = readBytes(dir_ / record->backgroundImage);
        ASSERT_GE(bytes.size(), 3u);
        // A JPEG opens with the marker ff d8, and the next marker begins with ff again. Decoding
        // alone would accept other formats too.
        EXPECT_TRUE(bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) << "not a JPEG";
        Picture picture(dir_ / record->backgroundImage);
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_EQ(picture.width(), 1024);
        EXPECT_EQ(picture.height(), 768);
    }
}

// The close pairs of every level must overlap with these pictures, or a tap could never fall
// on two objects at once.
TEST_F(GeneratedAssets, ObjectsCloserThan64PointsOverlap) {
    // Counts the pairs actually checked, so that the test cannot pass merely because no pair came
    // that close.
    int pairs = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        for (int i = 0; i < kHiddenObjectCount; ++i)
            for (int j = i + 1; j < kHiddenObjectCount; ++j) {
                const HiddenObjectRecord& a = record->hiddenObjects[i];
                const HiddenObjectRecord& b = record->hiddenObjects[j];
                const float dx = std::fabs(a.objectPosition.x - b.objectPosition.x);
                const float dy = std::fabs(a.objectPosition.y - b.objectPosition.y);
                // Closeness is judged per axis, not by straight distance: offsets of 60 and 60 are
                // checked, 70 and 10 are skipped.
                if (dx >= 64 || dy >= 64) continue;
                ++pairs;
                Picture pa(dir_ / a.objectImage), pb(dir_ / b.objectImage);
                ASSERT_TRUE(pa && pb);
                // Two boxes placed by their centres overlap on an axis when the offset is below
                // half their summed sizes: widths 80 and 60 need dx under 70.
                EXPECT_LT(dx, (pa.width() + pb.width()) / 2.f) << a.objectImage << " and " << b.objectImage;
                EXPECT_LT(dy, (pa.height() + pb.height()) / 2.f) << a.objectImage << " and " << b.objectImage;
            }
    }
    EXPECT_GT(pairs, 0);
}

// Each preview shows its own level: its sky matches the level picture's at the same place.
TEST_F(GeneratedAssets, PreviewsShowTheirLevelAtPreviewSize) {
    const int w = assets::chooser::previewWidth, h = assets::chooser::previewHeight;
    for (int stage = 1; stage <= 3; ++stage) {
        for (int page = 1; page <= 10; ++page) {
            const std::string file = assets::chooser::previewFile(stage, page);
            SCOPED_TRACE(file);
            Picture preview(dir_ / file);
            ASSERT_TRUE(preview) << IMG_GetError();
            ASSERT_EQ(preview.width(), w);
            ASSERT_EQ(preview.height(), h);
            // Levels are numbered through the stages from 1: stage 2, page 1 gives kLevelsPerStage
            // + 1.
            const int n = (stage - 1) * kLevelsPerStage + page;
            Picture scene(dir_ / findLevelRecord(n)->backgroundImage);
            ASSERT_TRUE(scene);
            // A strip of sky right of the middle, clear of the border, the caption and the
            // level picture's own corner label.
            const int x0 = w * 6 / 10, x1 = w * 9 / 10, y0 = h / 12, y1 = h / 4;
            // These factors carry the strip over to the 1024 × 768 level picture: with a preview
            // 200 wide, x0 is 120 and fx 5.12, so the strip starts at 614 there. Means can be
            // compared although the two strips hold different numbers of pixels; each channel may
            // differ by 10 of 255.
            const double fx = 1024.0 / w, fy = 768.0 / h;
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(preview.mean(channel, x0, y0, x1, y1),
                            scene.mean(channel, int(x0 * fx), int(y0 * fy), int(x1 * fx), int(y1 * fy)), 10)
                    << "channel " << channel << " of level " << n;
        }
    }
}

TEST_F(GeneratedAssets, SoundsAreMp3OfTheirLengthAndNotSilent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The mixer has to be open before a sound is loaded, because Mix_LoadWAV converts the samples
    // to the open device's format.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate or channel count than requested, so the length is
    // worked out from the values reported here. The format must match exactly, as the samples are
    // read as Sint16 below.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const assets::Sound* entry : assets::sounds()) {
        SCOPED_TRACE(entry->file);
        const std::vector<unsigned char> bytes = readBytes(dir_ / entry->file);
        ASSERT_GE(bytes.size(), 2u);
        // An MPEG audio frame header (or an ID3 tag ahead of one), not some other format.
        const bool mpeg = bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
        const bool id3 = bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
        EXPECT_TRUE(mpeg || id3);
        Mix_Chunk* chunk = Mix_LoadWAV((dir_ / entry->file).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        // alen counts bytes, and the channels are interleaved, hence the division by channels
        // below: 88200 bytes in mono at 44100 Hz are 44100 samples, or 1 second.
        const std::size_t count = chunk->alen / sizeof(Sint16);
        const double seconds = double(count) / channels / frequency;
        // An entry of 2 seconds may decode to between 1.9 and 2.2 seconds.
        EXPECT_GE(seconds, entry->seconds * 0.95);
        EXPECT_LE(seconds, entry->seconds + 0.2);
        int peak = 0;
        // The loudest sample of either sign must exceed 3276, a tenth of full scale; a silent file
        // gives 0.
        for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(peak, 32767 / 10);
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A set, so a picture used by several levels counts once, as it does in the folder listing this is
// compared with.
std::set<std::string> namedFiles() {
    std::set<std::string> names;
    for (const assets::Picture* p : assets::screenPictures()) names.insert(p->file);
    for (const assets::Sound* s : assets::sounds()) names.insert(s->file);
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        names.insert(record->backgroundImage);
        for (const HiddenObjectRecord& o : record->hiddenObjects) names.insert(o.objectImage);
        names.insert(assets::chooser::previewFile(stageOfLevel(n), levelInStage(n)));
    }
    return names;
}

// A second run writes exactly the named files, byte for byte the same as the build's.
TEST_F(GeneratedAssets, GeneratorWritesTheNamedFilesTheSameEveryRun) {
    const char* generator = std::getenv("BRISQUEL_ASSET_GENERATOR");
    ASSERT_NE(generator, nullptr) << "BRISQUEL_ASSET_GENERATOR is not set";
    // The process id keeps tests running at the same time out of each other's folder. Leftovers
    // under the same id are removed first, since a stray file would upset the comparison of names.
    const fs::path out = fs::temp_directory_path() / ("brisquel_assets_" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The quotes keep paths with spaces in one piece. The generator has to create the folder
    // itself, as it was just removed.
    const std::string command = std::string("\"") + generator + "\" \"" + out.string() + "\" >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) written.insert(entry.path().filename());
    EXPECT_EQ(written, namedFiles());
    // A failed name check above does not stop the test. A name absent from the build's folder
    // reads as no bytes there, so any content written under it counts as a difference.
    for (const std::string& name : written)
        EXPECT_TRUE(readBytes(out / name) == readBytes(dir_ / name)) << name << " differs between runs";
    fs::remove_all(out);
}

}  // namespace
