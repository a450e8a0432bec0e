#pragma once
// A level running headless on the real engine: opened through the director, driven by touches
// at design points and frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "shell/game_state.h"
#include "tests/support/headless.h"

namespace leveltest {

using engine::Vec2;

// Design points of the HUD and of the panels' buttons.
inline constexpr Vec2 kHintButton{780, 721};
inline constexpr Vec2 kPauseButton{938, 717};
inline constexpr Vec2 kPanelResume{634, 250};
inline constexpr Vec2 kPanelHome{371, 250};
inline constexpr Vec2 kPanelRestart{504, 250};
inline constexpr Vec2 kNextButton{634, 249};
// A bare part of level 1's picture: no box of the HUD or of an object holds it.
inline constexpr Vec2 kEmptySpot{500, 700};
// Level 1's first bar picture.
inline constexpr Vec2 kFirstBarPicture{245, 87};

// Frames from a find until its object has landed on the bar (2.5 s of flight).
inline constexpr int kFlightFrames = 150;

class LevelTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        soundflag = 0;
        coin = 99999;
    }

    // Runs `scene` as the only scene and lets it start.
    static void runScene(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }

    // Level n, running; null when it could not be opened.
    static LevelScene* open(int n) {
        engine::Scene* scene = LevelScene::scene(n);
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return running<LevelScene>();
    }

    // A level built from a record of the test's own, running.
    static LevelScene* open(const LevelRecord* record) {
        LevelScene* layer = LevelScene::create(record);
        if (!layer) return nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return layer;
    }

    // The layer of type T in the running scene (not in a fade), or null.
    template <class T>
    static T* running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionFade*>(scene)) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    static bool fading() {
        return dynamic_cast<engine::TransitionFade*>(
                   engine::Director::getInstance()->getRunningScene()) != nullptr;
    }

    // Taps object i where it stands; once it is found, returns true.
    static bool tapObject(LevelScene* level, int i) {
        tap(level->object(i)->getPosition());
        return level->objectState(i) == LevelScene::kFound;
    }

    // Finds all ten in record order, each as soon as no found object in flight covers it.
    // Returns the frames run.
    static int findAll(LevelScene* level) {
        int frames = 0;
        for (int i = 0; i < kHiddenObjectCount; ++i) {
            for (int tries = 0; !tapObject(level, i) && tries < 40; ++tries) {
                runFrames(10);
                frames += 10;
            }
            EXPECT_EQ(level->objectState(i), LevelScene::kFound) << "object " << i;
        }
        return frames;
    }

    // Runs frames until the completion panel is up; returns how many, or -1 after `limit`.
    static int framesUntilPanel(LevelScene* level, int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            runFrames(1);
            if (level->nextMenu()) return frames;
        }
        return -1;
    }

    // The effects played since the last clearEvents(), in order.
    static std::vector<std::string> effects() {
        std::vector<std::string> files;
        for (const auto& event : engine::AudioEngine::instance().events())
            if (event.kind == engine::AudioEngine::Event::Kind::PlayEffect)
                files.push_back(event.file);
        return files;
    }
    static void clearSounds() { engine::AudioEngine::instance().clearEvents(); }

    // Children of the layer of type T.
    template <class T>
    static std::vector<T*> childrenOf(const LevelScene* level) {
        std::vector<T*> found;
        for (engine::Node* child : level->getChildren())
            if (auto* node = dynamic_cast<T*>(child)) found.push_back(node);
        return found;
    }
};

}  // namespace leveltest
