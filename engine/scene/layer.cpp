/*
 * Supplies the defaults of a window-sized layer: init takes its size from the director, and the
 * input handlers do nothing until a subclass overrides them. The default onTouchBegan returns
 * false, so a plain layer claims no touch.
 */
#include "engine/scene/layer.h"

#include "engine/director/director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onTouchesBegan(const std::vector<Touch*>&) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&) {}
bool Layer::onTouchBegan(Touch*) { return false; }
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}
void Layer::onKeyBackClicked() {}

}  // namespace engine
