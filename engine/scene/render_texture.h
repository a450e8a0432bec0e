#pragma once
// An off-screen picture that node trees can be drawn into and that can be saved as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/texture.h"

namespace engine {

class RenderTexture : public Node {
public:
    // `width` × `height` points, one pixel a point; design points map 1:1 onto it.
    static RenderTexture* create(int width, int height);
    bool init(int width, int height);

    // Between begin() and end(), Node::visit() draws into this texture. begin() clears it to
    // transparent.
    void begin();
    void beginWithClear(Color4B color);
    void end();

    // Saves the picture, the right way up, with its alpha channel, as PNG under the writable
    // path followed by `fileName`; an earlier file is replaced atomically. False, with a log
    // line naming the file and the reason, when it cannot.
    bool saveToFile(const std::string& fileName);
    // The pixels, top row first, as 0xRRGGBBAA.
    bool readPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);

    Texture* getTexture() const { return texture_.get(); }

protected:
    RenderTexture();
    ~RenderTexture() override;

private:
    RefPtr<Texture> texture_;
    int width_ = 0, height_ = 0;
    bool drawing_ = false;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
