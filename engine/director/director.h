#pragma once
// The director runs one scene at a time and owns the frame loop.
//
// One frame (mainLoop):
//   1. the work queued for the drawing thread;
//   2. unless paused: the action manager, then the scheduler (updates and timers);
//   3. a scene replacement requested since the last frame takes effect;
//   4. drawing;
//   5. the autorelease pool is drained.
// While paused no action and no timer advances, and the scene is drawn 4 times a second (every
// 15th frame at 60 a second); touches and the back key are still delivered. While the animation
// is stopped (in the background) a frame only runs step 1 and 5.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/core/geometry.h"
#include "engine/director/scheduler.h"
#include "engine/scene/texture.h"

namespace engine {

class GLView;
class Layer;
class Renderer;
class Scene;
class Touch;

enum class Projection { TwoD, ThreeD };

class Director {
public:
    static Director* getInstance();

    // --- set-up ---
    GLView* getOpenGLView() const { return view_; }
    void setOpenGLView(GLView* view);
    void setProjection(Projection projection) { projection_ = projection; }
    Projection getProjection() const { return projection_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Restores the defaults of the drawing state after the surface was created again.
    void setGLDefaultValues();
    // The renderer that draws the frames (not owned). Textures are made on it.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // The design resolution once set (1024 × 768 for the game), else the frame size.
    Size getWinSize() const;
    // View pixels (origin top left, y down) to GL coordinates (origin bottom left, y up).
    Vec2 convertToGL(Vec2 viewPoint) const;

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Takes effect at the next frame (step 3). A transition scene fades; anything else swaps at
    // once. A null scene is refused with a log line.
    void replaceScene(Scene* scene);
    // The scene that runs (during a fade, the transition).
    Scene* getRunningScene() const { return running_; }
    bool isSendCleanupToScene() const { return true; }

    // --- time ---
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    // One tick of the host's frame clock, `dt` seconds after the previous one.
    void mainLoop(float dt);
    std::uint64_t getTotalFrames() const { return frames_; }
    std::uint64_t getDrawnFrames() const { return drawn_; }
    // Seconds of unpaused frame time since the start.
    double getPlayTime() const { return playTime_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TextureCache& getTextureCache() { return textureCache_; }

    // --- input, from the platform ---
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleBackKey();
    // Input is not delivered while a transition runs.
    bool isInputEnabled() const;

    // Ends the run: the running and the next scene are released, every action, timer, queued
    // job (once the worker thread's are over) and touch dropped, the texture cache emptied,
    // pause and animation reset. Tests use it between cases; the GL view and the renderer stay.
    void reset();

private:
    Director();
    void setNextScene();
    void drawScene();
    // Touch-enabled layers and menus of the running scene, topmost first.
    std::vector<Layer*> touchTargets() const;
    void dispatchTouches(int phase, const std::vector<int>& ids, const std::vector<Vec2>& points);

    GLView* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    Projection projection_ = Projection::TwoD;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    bool paused_ = false;
    bool animating_ = true;
    double pausedDrawClock_ = 0.0;
    std::uint64_t frames_ = 0;
    std::uint64_t drawn_ = 0;
    double playTime_ = 0.0;

    Scheduler scheduler_;
    ActionManager actionManager_;
    TextureCache textureCache_;

    struct ActiveTouch {
        std::unique_ptr<Touch> touch;
        Layer* claimedBy;  // retained while the touch lasts; null when no menu took it
    };
    std::map<int, ActiveTouch> touches_;
};

}  // namespace engine
