#pragma once
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/texture.h"

namespace engine {

// A picture. Anchor (0.5, 0.5); content size = the picture's size in pixels (1 pixel = 1 point).
class Sprite : public Node {
public:
    // Through the texture cache. A picture that cannot be loaded gives an empty sprite (logged
    // once by the cache): it keeps its place in the tree, draws nothing and has a zero box.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture* texture);
    bool init() override;
    bool init(Texture* texture);

    // Exchanges the picture only: position, scale, content size and the texture rectangle stay.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The part of the texture shown, in pixels.
    Rect getTextureRect() const { return textureRect_; }

    enum class Blend { Alpha, Additive };
    void setBlend(Blend blend) { blend_ = blend; }
    Blend getBlend() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) override;

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    Rect textureRect_;
    Blend blend_ = Blend::Alpha;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
