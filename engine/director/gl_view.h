#pragma once
// The drawing surface as the platform reports it, and the design resolution laid over it.
#include "engine/core/geometry.h"

namespace engine {

enum class ResolutionPolicy {
    // The design area is stretched over the whole surface, width and height apart.
    ExactFit,
};

class GLView {
public:
    // The engine's one GL view.
    static GLView* sharedOpenGLView();

    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size once set, else the frame size.
    Size getDesignResolutionSize() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // View pixels (origin top left) to design points (origin bottom left).
    Vec2 convertToGL(Vec2 viewPoint) const;

private:
    void updateScale();
    Size frameSize_;
    Size designSize_;
    bool hasDesign_ = false;
    float scaleX_ = 1.f, scaleY_ = 1.f;
};

}  // namespace engine
