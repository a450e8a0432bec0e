#pragma once
// The three level choosers, one per stage: a preview of one level at a time, paged with a
// previous and a next button; a tap on the preview opens that level. They share one design and
// differ only in their stage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class LevelChooser : public engine::Layer {
public:
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 10;
    static constexpr std::uint8_t kDimmed = 50;

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onKeyBackClicked() override;

    // Every picture the build of `stage`'s chooser shows, for the screens before it to have
    // decoded ahead.
    static std::vector<std::string> pictures(int stage);

    // 1 to 3.
    int stage() const { return stage_; }

    // --- read-outs for tests ---
    int page() const { return page_; }
    engine::Sprite* backgroundSprite() const { return background_; }
    engine::Sprite* backPanel() const { return backPanel_; }
    engine::Sprite* backButton() const { return backButton_; }
    engine::Sprite* levelPanel() const { return levelPanel_; }
    engine::Sprite* preview() const { return preview_; }
    engine::Sprite* nextButton() const { return nextButton_; }
    engine::Sprite* previousButton() const { return previousButton_; }
    engine::Sprite* buttonPanel() const { return buttonPanel_; }

protected:
    LevelChooser(int stage, const char* screenName) : stage_(stage), screenName_(screenName) {}
    ~LevelChooser() override = default;

private:
    void nextPage();
    void previousPage();
    void openLevel();
    // The preview takes the picture of `page_`; only the texture changes.
    void showPreviewOfPage();

    const int stage_;
    const char* const screenName_;
    float sx_ = 0.f, sy_ = 0.f;
    engine::Size window_;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* backPanel_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* levelPanel_ = nullptr;
    engine::Sprite* preview_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
    engine::Sprite* previousButton_ = nullptr;
    engine::Sprite* buttonPanel_ = nullptr;
    int page_ = 0;
};

class Level_Screen_1 : public LevelChooser {
public:
    static engine::Scene* scene();
    static Level_Screen_1* create();

protected:
    Level_Screen_1() : LevelChooser(1, "Brisquel_Level_Screen_1") {}
    ~Level_Screen_1() override = default;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};

class Level_Screen_2 : public LevelChooser {
public:
    static engine::Scene* scene();
    static Level_Screen_2* create();

protected:
    Level_Screen_2() : LevelChooser(2, "Brisquel_Level_Screen_2") {}
    ~Level_Screen_2() override = default;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};

class Level_Screen_3 : public LevelChooser {
public:
    static engine::Scene* scene();
    static Level_Screen_3* create();

protected:
    Level_Screen_3() : LevelChooser(3, "Brisquel_Level_Screen_3") {}
    ~Level_Screen_3() override = default;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};
