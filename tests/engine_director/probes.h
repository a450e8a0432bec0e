/*
 * Probe scenes report to records that the test owns, so a test can still read what happened after
 * the director has freed them. ProbeScene counts lifecycle calls in a Life, ProbeLayer appends one
 * line to a shared journal for each input callback, and BoxItem counts its own activations. Scenes
 * and layers hold plain pointers to these records, so the records must outlive them.
 */
#pragma once
// Scenes, layers and menu items that tell a test what the director did to them.
#include <functional>
#include <string>
#include <vector>

#include "engine/director/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"

namespace directortest {

struct Life {
    int enters = 0;
    int exits = 0;
    int cleanups = 0;
    bool destroyed = false;
};

// Each override calls the base class first and counts afterwards, so a count shows that the
// engine's own step has returned.
class ProbeScene : public engine::Scene {
public:
    static ProbeScene* create(Life* life) { return engine::createAutoreleased<ProbeScene>(life); }
    bool init(Life* life) {
        // Set before the base init, because the destructor writes through life_ without a null
        // check, even if that init fails.
        life_ = life;
        return Scene::init();
    }
    void onEnter() override {
        Scene::onEnter();
        ++life_->enters;
    }
    void onExit() override {
        Scene::onExit();
        ++life_->exits;
    }
    void cleanup() override {
        Scene::cleanup();
        ++life_->cleanups;
    }
    ~ProbeScene() override { life_->destroyed = true; }

private:
    Life* life_ = nullptr;
};

// Writes "<name> <event> <ids>" for every touch and back key it receives. A one-by-one layer
// takes the touches that `claims` accepts.
class ProbeLayer : public engine::Layer {
public:
    static ProbeLayer* create(std::string name, std::vector<std::string>* journal,
                              engine::TouchMode mode = engine::TouchMode::AllAtOnce) {
        auto* layer = engine::createAutoreleased<ProbeLayer>();
        if (!layer) return nullptr;
        layer->name_ = std::move(name);
        layer->journal_ = journal;
        // Both kinds of input are switched on here, so a test needs no further setup before
        // sending a tap or back key.
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        layer->setTouchMode(mode);
        return layer;
    }

    // While this is null, a one-by-one layer declines every touch.
    bool (*claims)(const engine::Touch&) = nullptr;
    // Runs inside onTouchBegan / onTouchesBegan, before the layer answers.
    std::function<void()> onBegin;
    // Where the last touch was, in GL coordinates.
    engine::Vec2 lastLocation;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override {
        note("began", touches);
        if (onBegin) onBegin();
    }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { note("moved", touches); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { note("ended", touches); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override {
        note("cancelled", touches);
    }
    bool onTouchBegan(engine::Touch* touch) override {
        // The answer is fixed before onBegin runs, so whatever the hook changes cannot alter it.
        const bool take = claims && claims(*touch);
        note(take ? "took" : "declined", {touch});
        if (onBegin) onBegin();
        return take;
    }
    void onTouchMoved(engine::Touch* touch) override { note("own-moved", {touch}); }
    void onTouchEnded(engine::Touch* touch) override { note("own-ended", {touch}); }
    void onTouchCancelled(engine::Touch* touch) override { note("own-cancelled", {touch}); }
    void onKeyBackClicked() override { journal_->push_back(name_ + " back"); }

private:
    void note(const char* event, const std::vector<engine::Touch*>& touches) {
        std::string line = name_ + " " + event;
        for (const engine::Touch* touch : touches) {
            line += ' ';
            line += std::to_string(touch->getId());
            // With several touches in one call, the last in the list wins.
            lastLocation = touch->getLocation();
        }
        journal_->push_back(line);
    }

    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

// A plain item of a given box, counting its activations.
class BoxItem : public engine::MenuItem {
public:
    static BoxItem* create(engine::Size size) { return engine::createAutoreleased<BoxItem>(size); }
    bool init(engine::Size size) {
        setContentSize(size);
        setCallback([this](engine::Ref* sender) {
            // Counts only when the item hands itself over as sender.
            if (sender == this) ++activations;
        });
        return true;
    }
    int activations = 0;
};

}  // namespace directortest
