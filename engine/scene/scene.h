#pragma once
#include "engine/scene/node.h"

namespace engine {

// The root of a screen: the window's size, its origin at its position, anchor (0.5, 0.5).
class Scene : public Node {
public:
    static Scene* create();
    // A new scene holding `layer` at z 0; without a layer (its build failed) an empty scene.
    static Scene* createWithLayer(Node* layer);
    bool init() override;
};

}  // namespace engine
