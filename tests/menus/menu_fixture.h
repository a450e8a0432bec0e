#pragma once
// What the menu screen tests share: a headless engine with the shared game state back at its
// launch values, the scene a screen change leads to, node places in design points, the sounds
// that played, and PNG pixels.
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/geometry.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/headless.h"
#include "tests/support/pixels.h"

namespace menutest {

using Kind = engine::AudioEngine::Event::Kind;

class MenuTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override;

    // Runs `scene` as the only scene and steps one frame; returns its first layer of type T.
    template <class T>
    static T* start(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return layerOf<T>(running());
    }

    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // The running fade, or null when the running scene is no fade.
    static engine::TransitionFade* runningFade() {
        return dynamic_cast<engine::TransitionFade*>(running());
    }

    // The first child of `scene` of type T; a fade is looked through to the scene it brings in.
    template <class T>
    static T* layerOf(engine::Scene* scene) {
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    // The centre of a node's content, in design points of the screen.
    static engine::Vec2 centreOf(const engine::Node* node);
    // The bare file name of the picture a sprite (or an image node) shows; "" when none.
    static std::string pictureOf(const engine::Node* node);

    // Audio events of one kind (and file, when given).
    static std::vector<engine::AudioEngine::Event> audioEvents(Kind kind, const std::string& file = "");
};

// The PNG's colour type from its header (6: RGB with alpha); -1 for no PNG.
int pngColourType(const std::string& path);

using testsupport::channelDistance;
using testsupport::Pixels;
using testsupport::readPng;

}  // namespace menutest
