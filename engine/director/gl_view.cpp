/*
 * Maps view pixels to design points from two sizes, the frame and the design resolution. Each
 * accepted size recomputes the scales, so the two may be set in either order, and the conversion
 * only reads the result.
 */
#include "engine/director/gl_view.h"

#include "engine/core/log.h"

namespace engine {

GLView* GLView::sharedOpenGLView() {
    static GLView view;
    return &view;
}

void GLView::setFrameSize(float width, float height) {
    // The negated test also refuses NaN, which `width <= 0` would let through; the previous size
    // and scales then stay.
    if (!(width > 0.f) || !(height > 0.f)) {
        log("glview: frame size %f x %f refused", double(width), double(height));
        return;
    }
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(width > 0.f) || !(height > 0.f)) {
        log("glview: design resolution %f x %f refused", double(width), double(height));
        return;
    }
    designSize_ = Size(width, height);
    hasDesign_ = true;
    updateScale();
}

Size GLView::getDesignResolutionSize() const { return hasDesign_ ? designSize_ : frameSize_; }

Vec2 GLView::convertToGL(Vec2 viewPoint) const {
    // Frame 2048 x 1536 over design 1024 x 768 gives scales of 2, so view (200, 100) becomes (100,
    // 768 - 50 = 718).
    return {viewPoint.x / scaleX_, getDesignResolutionSize().height - viewPoint.y / scaleY_};
}

void GLView::updateScale() {
    // Exact fit: width and height stretch apart. Without a frame there is nothing to stretch.
    if (hasDesign_ && frameSize_.width > 0.f && frameSize_.height > 0.f) {
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
    } else {
        scaleX_ = scaleY_ = 1.f;
    }
}

}  // namespace engine
