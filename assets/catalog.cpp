/*
 * Builds preview file names and hands out the header's fixed pictures and sounds as two spans. The
 * tables hold pointers to the header's constants, so no entry is copied.
 */
#include "assets/catalog.h"

#include <cstdio>

namespace assets {

std::string chooser::previewFile(int stage, int page) {
    // Also guards the index into previewPatterns below.
    if (stage < 1 || stage > 3 || page < 1 || page > 10) return {};
    char name[32];
    // Stage 2, page 7 gives "l2_7.png"; the longest name, "levelscreen10.png", fits easily.
    std::snprintf(name, sizeof name, previewPatterns[stage - 1], page);
    return name;
}

namespace {
// Kept by hand: a picture added to the header is not in the span until it is listed here.
constexpr const Picture* kScreenPictures[] = {
    &common::selectionBackground, &common::backButton, &common::backPanel,
    &splash::background, &splash::play,
    &mainmenu::title, &mainmenu::play, &mainmenu::gear, &mainmenu::soundOn, &mainmenu::soundOff,
    &mainmenu::share,
    &stagechoice::stage1, &stagechoice::stage2, &stagechoice::stage3,
    &chooser::levelPanel, &chooser::next, &chooser::buttonPanel,
    &level::frame, &level::scorePlate, &level::hint, &level::pause, &level::coinPlate,
    &level::pausePane, &level::buttonPlate, &level::restart, &level::home, &level::resume,
    &level::coins, &level::completedTitle, &level::next, &level::particle,
    &popup::backdrop, &popup::body, &popup::button,
};
constexpr const Sound* kSounds[] = {
    &common::confirm, &splash::music, &mainmenu::click, &chooser::pressPreview,
    &level::right, &level::wrong, &level::hintSound, &level::pauseSound,
};
}  // namespace

std::span<const Picture* const> screenPictures() { return kScreenPictures; }
std::span<const Sound* const> sounds() { return kSounds; }

}  // namespace assets
