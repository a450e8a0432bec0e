#pragma once
// A line (or box) of text in a named font. The name is resolved like a system font name, through
// fontconfig ("Arial" gives an installed metric-compatible face); a font file of that name in the
// resource folder ("name.ttf") comes first. Anchor (0.5, 0.5). The text is drawn white and tinted
// by the node's colour, so setColor costs nothing.
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
public:
    // `dimensions.width` > 0 wraps the text within that width, lines aligned by `alignment`;
    // 0 keeps it on one line. The content size is the laid-out text's size.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions = Size(0, 0),
                         TextAlignment alignment = TextAlignment::Center);
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              Size dimensions, TextAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    Size getDimensions() const { return dimensions_; }
    // How many lines the text took.
    int getLineCount() const { return lines_; }
    // The rendered text; null for an empty string or a font that is missing.
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) override;

protected:
    Label();

private:
    void render();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Center;
    RefPtr<Texture> texture_;
    int lines_ = 0;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
