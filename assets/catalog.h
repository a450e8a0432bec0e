#pragma once
// Every file the game loads, named once. Screens take their file names from here, and the asset
// generator makes each file from its entry (size and look for pictures, a tune for sounds). The
// level pictures and object pictures are named by the level records, and the chooser previews by
// their patterns; the generator walks those too.
#include <cstdint>
#include <span>
#include <string>

namespace assets {

enum class Look {
    Backdrop,     // a full-screen painted background with the caption
    Title,        // a big title over a backdrop
    Frame,        // a full-screen frame with a transparent middle
    Button,       // a rounded button with the caption
    RoundButton,  // a round button with a symbol or short caption
    Plate,        // a rounded plate with the caption at its left, for numbers beside it
    Counter,      // a button with a short caption at its left and a wide window for a number
    Panel,        // a large rounded panel
    Veil,         // plain white, for tinting
    Particle,     // a soft round dot
};

struct Picture {
    const char* file;
    int width;
    int height;
    Look look;
    const char* caption;
    std::uint32_t colour;  // 0xRRGGBB, the picture's main colour
};

enum class Tune {
    Theme,    // looping background music
    Click,    // a short tick
    Confirm,  // two rising notes
    Press,    // a soft thump
    Right,    // a bright rising chime
    Wrong,    // a low buzz
    Hint,     // a sparkle of high notes
    Pause,    // a falling pair of notes
};

struct Sound {
    const char* file;
    Tune tune;
    float seconds;
};

// Pictures and sounds shared by several screens.
namespace common {
inline constexpr Picture selectionBackground{"levelselection-bg.png", 1024, 768, Look::Backdrop, "", 0x2d5f8a};
inline constexpr Picture backButton{"backup_ipad.png", 90, 90, Look::RoundButton, "<", 0xe07b24};
inline constexpr Picture backPanel{"backpanle_ipad.png", 124, 124, Look::Plate, "", 0x6b3f1d};
inline constexpr Sound confirm{"Confirm.mp3", Tune::Confirm, 0.35f};
inline constexpr const char* gameFont = "Arial";
}  // namespace common

namespace splash {
inline constexpr Picture background{"splash_plundar_landscape.png", 1024, 768, Look::Title, "Brisquel", 0x1f3b5c};
inline constexpr Picture play{"play_portrait.png", 220, 96, Look::Button, "PLAY", 0x3fa34d};
inline constexpr Sound music{"Mainscreen.mp3", Tune::Theme, 16.0f};
}  // namespace splash

namespace mainmenu {
inline constexpr Picture title{"new_title_ipad.png", 1024, 768, Look::Title, "Hidden Objects", 0x4a2c6b};
inline constexpr Picture play{"my_playup_ipad.png", 240, 100, Look::Button, "PLAY", 0x3fa34d};
inline constexpr Picture gear{"setting.png", 80, 80, Look::RoundButton, "SET", 0x7d7d7d};
inline constexpr Picture soundOn{"sound_on.png", 80, 80, Look::RoundButton, "ON", 0x2f8f4e};
inline constexpr Picture soundOff{"sound_off.png", 80, 80, Look::RoundButton, "OFF", 0x9b2d2d};
inline constexpr Picture share{"share.png", 80, 80, Look::RoundButton, "SHARE", 0x2d6f9b};
inline constexpr Sound click{"other button.mp3", Tune::Click, 0.15f};
}  // namespace mainmenu

namespace stagechoice {
inline constexpr Picture stage1{"state001_ipad.png", 420, 150, Look::Button, "STAGE 1", 0xc9862b};
inline constexpr Picture stage2{"state002_ipad.png", 420, 150, Look::Button, "STAGE 2", 0x2b9cc9};
inline constexpr Picture stage3{"state003_ipad.png", 420, 150, Look::Button, "STAGE 3", 0x9c2bc9};
}  // namespace stagechoice

namespace chooser {
inline constexpr Picture levelPanel{"levelpanle_ipad.png", 560, 440, Look::Panel, "", 0x6b3f1d};
inline constexpr Picture next{"nextup_ipad.png", 90, 90, Look::RoundButton, ">", 0xe07b24};
inline constexpr Picture buttonPanel{"buttonpanel_ipad.png", 330, 110, Look::Plate, "", 0x6b3f1d};
inline constexpr Sound pressPreview{"Button_press.mp3", Tune::Press, 0.2f};
// The preview of page p of stage s is previewPatterns[s - 1] with p for "%d". Previews show
// their level's picture, scaled to previewWidth × previewHeight.
inline constexpr const char* previewPatterns[3] = {"levelscreen%d.png", "l2_%d.png", "l3_%d.png"};
inline constexpr int previewWidth = 512;
inline constexpr int previewHeight = 384;
// The file name of the preview of `page` (1 to 10) of `stage` (1 to 3).
std::string previewFile(int stage, int page);
}  // namespace chooser

namespace level {
inline constexpr Picture frame{"play area frame_ipad.png", 1024, 768, Look::Frame, "", 0x5a3a1a};
inline constexpr Picture scorePlate{"my_score_ipad.png", 210, 56, Look::Plate, "SCORE", 0xf2c14e};
// The hints label (coins / 10) stands on the hint button, right of its centre.
inline constexpr Picture hint{"new_hint_ipad.png", 200, 72, Look::Counter, "HINT", 0x3f7fd9};
inline constexpr Picture pause{"new_pause_ipad.png", 76, 76, Look::RoundButton, "II", 0xd94f3f};
inline constexpr Picture coinPlate{"my_coins_ipad.png", 210, 56, Look::Plate, "COINS", 0xf2c14e};
inline constexpr Picture pausePane{"pausepane_ipad.png", 520, 300, Look::Panel, "PAUSED", 0x3b2a6b};
inline constexpr Picture buttonPlate{"gameoverbuttons_ipad.png", 440, 140, Look::Plate, "", 0x6b3f1d};
inline constexpr Picture restart{"new_restartup_ipad.png", 110, 110, Look::RoundButton, "AGAIN", 0xe0a024};
inline constexpr Picture home{"new_homeup_ipad.png", 110, 110, Look::RoundButton, "HOME", 0x24a0e0};
inline constexpr Picture resume{"new_playup_ipad.png", 110, 110, Look::RoundButton, "PLAY", 0x3fa34d};
inline constexpr Picture coins{"coins_ipad.png", 130, 100, Look::RoundButton, "$", 0xf2c14e};
inline constexpr Picture completedTitle{"levelcompleted_ipad.png", 580, 120, Look::Button, "LEVEL COMPLETED", 0x3fa34d};
inline constexpr Picture next{"new_nextup_ipad.png", 110, 110, Look::RoundButton, "NEXT", 0x3fa34d};
inline constexpr Picture particle{"particle.png", 32, 32, Look::Particle, "", 0xffffff};
inline constexpr Sound right{"Right.mp3", Tune::Right, 0.45f};
inline constexpr Sound wrong{"WRONG.mp3", Tune::Wrong, 0.4f};
inline constexpr Sound hintSound{"Hints.mp3", Tune::Hint, 0.6f};
inline constexpr Sound pauseSound{"Pause.mp3", Tune::Pause, 0.3f};
}  // namespace level

namespace popup {
inline constexpr Picture backdrop{"alertbg.png", 1024, 768, Look::Veil, "", 0xffffff};
inline constexpr Picture body{"alert_body.png", 440, 280, Look::Panel, "", 0x3b2a6b};  // dark: the title is drawn white
inline constexpr Picture button{"alert_button1.png", 160, 56, Look::Button, "", 0xe0a024};
inline constexpr const char* font = "velmarokregular";
}  // namespace popup

// Every picture and sound above.
std::span<const Picture* const> screenPictures();
std::span<const Sound* const> sounds();

}  // namespace assets
