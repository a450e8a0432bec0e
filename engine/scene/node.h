#pragma once
// The scene graph's node: a transform, a colour and opacity, children sorted by z order, and
// the hooks into the action manager and the scheduler.
//
// Transform: position, then rotation (degrees, clockwise), then scale (x and y apart), about the
// anchor point (a fraction of the content size). A node that ignores its anchor point for its
// position (scenes, layers, menus) has its origin at its position and still scales and turns
// about its anchor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();

    // --- tree ---
    // Children are retained. Equal z orders draw in the order the children were added.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    // Removing with cleanup stops the child's actions and scheduled functions, recursively.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    // In drawing order: z order, then order of arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;

    // --- transform ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The x scale; meaningful when both are equal.
    float getScale() const { return scaleX_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle as placed, scaled and turned, in the parent's space (its
    // axis-aligned box).
    Rect getBoundingBox() const;

    // --- look ---
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Re-sorts among the parent's children; the order of arrival stays the tie-breaker.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    // This node's opacity times that of each ancestor that passes its opacity on.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // --- life in the running scene ---
    // A node runs while it belongs to the running scene (or to a scene under transition). Its
    // actions and scheduled functions advance only while it runs.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this node's actions and scheduled functions and those of its descendants.
    virtual void cleanup();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ---
    // update(dt) every frame from the next frame on.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A function called every frame (interval 0) or every `interval` seconds, under a key that
    // is unique for this node; scheduling a key again replaces its interval.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.f);
    // Called once, `delay` seconds from the next frame on.
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Unschedules every keyed function and the per-frame update.
    void unscheduleAllCallbacks();

    // --- drawing ---
    // Draws this node and its children with the director's renderer into its current target,
    // as a root (its parents' transforms are not applied).
    void visit();
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       std::uint8_t parentOpacity);
    // Draws this node alone; `nodeToWorld` maps its content space into design points.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity);

protected:
    Node();
    ~Node() override;

    // Whether the children draw at this node's displayed opacity: its cascade setting, unless
    // its children are parts of the node itself.
    virtual bool passesOpacityToChildren() const { return cascadeOpacity_; }

private:
    friend class Director;
    template <class T, class... A> friend T* createAutoreleased(A&&...);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    Vec2 anchor_;
    bool ignoreAnchorForPosition_ = false;
    Size contentSize_;

    bool visible_ = true;
    int tag_ = -1;
    int localZOrder_ = 0;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool running_ = false;
};

}  // namespace engine
