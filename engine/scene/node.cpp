/*
 * Keeps a tree of retained children sorted in drawing order. Adding a child to a running node
 * enters it, removing a running one exits it, and both pass down the subtree. Transforms are not
 * stored but rebuilt from position, rotation, scale and anchor when asked for. Actions and
 * scheduled functions live in the director's managers under the node's pointer, so a dying node
 * must withdraw them.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/backend/renderer.h"
#include "engine/core/log.h"
#include "engine/director/director.h"

namespace engine {

namespace {
// One counter serves the children of all parents, so a node that is removed and added again gets a
// higher number and draws after its siblings of equal z.
std::uint64_t g_nextArrival = 1;

ActionManager& actions() { return Director::getInstance()->getActionManager(); }
Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
}  // namespace

Node::Node() = default;

// The managers know this node by its pointer, so its entries go first. A child that someone else
// still retains lives on and must not keep a pointer to this parent.
Node::~Node() {
    actions().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : -1); }

// A child that has a parent is refused, not moved: remove it from the old parent first. The child
// enters last, when its parent and its place among the siblings are set.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("node: addChild(null) ignored");
        return;
    }
    if (child->parent_) {
        log("node: addChild of a node that already has a parent ignored");
        return;
    }
    if (child == this) return;
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = g_nextArrival++;
    // After every child of the same or lower z: children stay in drawing order.
    const auto place = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                        [](int z, const Node* other) { return z < other->localZOrder_; });
    // With siblings at z 0, 0 and 5, a new child at z 0 goes in at index 2, before the 5.
    children_.insert(place, child);
    if (running_) child->onEnter();
}

// The child exits and is cleaned up while still linked to its parent; the release comes last
// because it may destroy the child. Without cleanup its actions and scheduled functions stay
// registered for a later addChild.
void Node::removeChild(Node* child, bool cleanup) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the children: look the child up again.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back(), true);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// The arrival number is kept, so with A and B added in turn at z 0, moving A to 1 and back to 0
// puts it before B again.
void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::stable_sort(siblings.begin(), siblings.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

// --- transform ---

void Node::setPosition(Vec2 position) { position_ = position; }

void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }

void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }

void Node::setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }

void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }

void Node::setContentSize(Size size) { contentSize_ = size; }

// The product applies its rightmost factor first: anchor to origin, scale, turn, then move into
// place. With position (100, 100), size 40 x 20, anchor (0.5, 0.5) and scale 2, the corner (0, 0)
// goes to (-20, -10), then (-40, -20), and lands on (60, 80).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = position_;
    // Adding the anchor offset here cancels the one subtracted below, so an unscaled, unturned
    // node has its origin exactly at its position.
    if (ignoreAnchorForPosition_) origin = origin + anchor;
    AffineTransform transform = AffineTransform::translation(origin.x, origin.y);
    if (rotation_ != 0.f) transform = transform * AffineTransform::rotationClockwise(rotation_);
    transform = transform * AffineTransform::scale(scaleX_, scaleY_);
    if (anchor.x != 0.f || anchor.y != 0.f)
        transform = transform * AffineTransform::translation(-anchor.x, -anchor.y);
    return transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform transform = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) transform = p->getNodeToParentTransform() * transform;
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- look ---

std::uint8_t Node::getDisplayedOpacity() const {
    // Climbs until a parent keeps its opacity to itself, by the same rule visit() uses on the way
    // down. Division truncates: 128 under a displayed 128 gives 64.
    if (parent_ && parent_->passesOpacityToChildren())
        return std::uint8_t(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255);
    return opacity_;
}

// --- life ---

void Node::onEnter() {
    running_ = true;
    // A copy, since a child's onEnter may add or remove siblings. running_ is already true, so
    // addChild enters such newcomers itself.
    const std::vector<Node*> children = children_;
    for (Node* child : children)
        if (!child->running_) child->onEnter();
}

void Node::onExit() {
    const std::vector<Node*> children = children_;
    for (Node* child : children)
        if (child->running_) child->onExit();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->cleanup();
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("node: runAction(null) ignored");
        return nullptr;
    }
    actions().addAction(action, this);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) actions().removeAction(action);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ---

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval) {
    scheduler().schedule(std::move(callback), this, key, interval, Scheduler::kRepeatForever, 0.f);
}

// An interval of 0 and no repeats leave a single call after the delay.
void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    scheduler().schedule(std::move(callback), this, key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// --- drawing ---

void Node::visit() {
    if (Renderer* renderer = Director::getInstance()->getRenderer())
        visit(*renderer, AffineTransform::identity(), 255);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity) {
    if (!visible_) return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    const std::uint8_t displayed = std::uint8_t(unsigned(opacity_) * parentOpacity / 255);
    // 255 is the neutral factor: children of a node that does not pass its opacity on start
    // afresh.
    const std::uint8_t childOpacity = passesOpacityToChildren() ? displayed : 255;
    // Relies on the sorted order: children with negative z are drawn behind this node, and the
    // index carries on from there with z 0 and above in front.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld, childOpacity);
    draw(renderer, toWorld, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld, childOpacity);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t) {}

}  // namespace engine
