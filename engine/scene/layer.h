#pragma once
// A full-window node that can take touches and the back key.
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Touch;

enum class TouchMode {
    // onTouchesBegan/Moved/Ended with every touch of the event that no menu took.
    AllAtOnce,
    // onTouchBegan per touch; a touch it accepts is its own, and no later target sees it.
    OneByOne,
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode) { touchMode_ = mode; }
    TouchMode getTouchMode() const { return touchMode_; }
    void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // All-at-once touches.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches);
    // One-by-one touches: return true to take the touch.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // The Android back key.
    virtual void onKeyBackClicked();

private:
    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    bool keypadEnabled_ = false;
};

}  // namespace engine
