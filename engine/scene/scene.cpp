/*
 * Makes scenes that read the director's window size once, in init(), so the director must know
 * that size before a scene is created.
 */
#include "engine/scene/scene.h"

#include "engine/director/director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWithLayer(Node* layer) {
    Scene* scene = create();
    if (scene && layer) scene->addChild(layer, 0);
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
