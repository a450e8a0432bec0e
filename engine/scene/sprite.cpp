#include "engine/scene/sprite.h"

#include <algorithm>

#include "engine/backend/renderer.h"
#include "engine/director/director.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite* Sprite::create(const std::string& filename) {
    // The cache logs a picture that cannot be loaded; the sprite is made empty all the same.
    Texture* texture = Director::getInstance()->getTextureCache().addImage(filename);
    return createAutoreleased<Sprite>(texture);
}

Sprite* Sprite::createWithTexture(Texture* texture) { return createAutoreleased<Sprite>(texture); }

bool Sprite::init() { return init(nullptr); }

bool Sprite::init(Texture* texture) {
    if (!Node::init()) return false;
    texture_ = texture;
    if (texture) {
        textureRect_ = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
        setContentSize(texture->getContentSize());
    } else {
        textureRect_ = Rect();
        setContentSize(Size());
    }
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    if (!texture) return;
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    if (textureRect_.size.width <= 0 || textureRect_.size.height <= 0) {
        // An empty sprite (its picture failed) has nothing to keep: it takes the new picture whole.
        textureRect_ = Rect(0, 0, w, h);
        if (getContentSize() == Size()) setContentSize(texture->getContentSize());
        return;
    }
    // Keep the rectangle, but within the new picture.
    const float x = std::clamp(textureRect_.origin.x, 0.f, w);
    const float y = std::clamp(textureRect_.origin.y, 0.f, h);
    textureRect_ = Rect(x, y, std::min(textureRect_.size.width, w - x),
                        std::min(textureRect_.size.height, h - y));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) {
    if (!texture_) return;
    // An opaque picture drawn at full opacity needs no blending, which is most of the cost of a
    // full-screen picture in the software renderer.
    BlendMode blend = blend_ == Blend::Additive ? BlendMode::Additive : BlendMode::Alpha;
    if (blend == BlendMode::Alpha && opacity == 255 && !texture_->hasAlpha()) blend = BlendMode::None;
    renderer.drawTexture(texture_->sdlTexture(), textureRect_, getContentSize(), nodeToWorld,
                         getColor(), opacity, blend);
}

}  // namespace engine
