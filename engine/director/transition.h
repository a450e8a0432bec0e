#pragma once
#include "engine/scene/scene.h"

namespace engine {

// Fades the running scene out to black and the new one in. The new scene is built before the
// call and runs (its actions and timers advance) from the start of the fade; it takes over from
// the transition when the fade ends, `duration` seconds later, and the old scene is released.
class TransitionFade : public Scene {
public:
    // Null when `scene` is null.
    static TransitionFade* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene);

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Advances the fade; the scheduler calls it every frame, so a paused director holds it.
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               std::uint8_t parentOpacity) override;

protected:
    TransitionFade() = default;
    ~TransitionFade() override;

private:
    friend class Director;
    void finish();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool firstTick_ = true;
    bool finished_ = false;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
