#pragma once
#include "engine/scene/node.h"

namespace engine {

// The root of a screen: the window's size, its origin at its position, anchor (0.5, 0.5).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
