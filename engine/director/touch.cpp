/*
 * Converts a touch's current position through the director at each call.
 */
#include "engine/director/touch.h"

#include "engine/director/director.h"

namespace engine {

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(current_); }

}  // namespace engine
