#pragma once
// The whole game, launched as the application object does and played headless through its real
// screens: splash, main menu with a screenshot share, stage choice, the first chooser, level 1
// found to its completion panel, and on to level 2. A fault test damages one thing first (an
// asset in a private copy of the asset folder, the writable folder, the settings file) and
// checks that the run still gets all the way and what the log said.
#include <string>
#include <string_view>

#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/scene.h"
#include "tests/support/headless.h"

class LevelScene;

namespace faulttest {

class GameRun : public testsupport::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of the generated assets, made the resource root; returns its folder.
    std::string copyAssets(const std::string& name);
    // The full path of `file` in the copy.
    std::string copied(const std::string& file) const { return assets_ + file; }

    // The application's launch: tracker, coins, the banner keys written and flushed, the design
    // grid, then the splash.
    static void launch();

    // Launches and plays the road above, checking each screen on it. `atLevel`, when given, looks
    // at level 1 as soon as it runs. Fatal failures end the test.
    void playPastTheDamage(void (*atLevel)(LevelScene*) = nullptr);
    // Whether the share in the main menu wrote the screenshot.
    bool screenshotSaved() const { return screenshotSaved_; }

    // Debug lines that name `fragment`, printed on failure.
    std::size_t linesNaming(std::string_view fragment) const { return logs.countDebug(fragment); }
    std::string linesAbout(std::string_view fragment) const;

    // The layer of type T in the running scene, not while a fade runs; null otherwise.
    template <class T>
    static T* runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionFade*>(scene)) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

private:
    std::string assets_;
    bool screenshotSaved_ = false;
};

}  // namespace faulttest
