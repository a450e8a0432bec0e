// The node tree: transforms, boxes, drawing order and life in the running tree.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class NodeTest : public testsupport::HeadlessTest {};

// A picture-like node: content size, centred anchor.
Node* makeBox(float w, float h) {
    // The node comes autoreleased, so callers neither own nor release it. With the centred anchor,
    // its position is the middle of the box: 100 by 40 at (195, 445) covers x 145 to 245 and y 425
    // to 465.
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

TEST_F(NodeTest, BoundingBoxIsTheScaledAndTurnedPictureInTheParentsSpace) {
    struct Case {
        const char* name;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // Second case: 100 * 0.66 = 66 wide, so the left edge is 412 - 33 = 379; 40 * 0.77 = 30.8
    // high, so the bottom is 87 - 15.4 = 71.6. Third case: 50 by 20 turns into 20 by 50, which
    // puts the corner at 796 - 10 = 786 and 76 - 25 = 51.
    const Case cases[] = {
        {"plain", {195, 445}, 1, 1, 0, {145, 425, 100, 40}},
        {"non-uniform scale", {412, 87}, 0.66f, 0.77f, 0, {379, 71.6f, 66, 30.8f}},
        // A bar picture at half size turned a quarter: width and height swap.
        {"half size, turned 90", {796, 76}, 0.5f, 0.5f, 90, {786, 51, 20, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeBox(100, 40);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        const Rect box = node->getBoundingBox();
        // Compared with a tolerance, since the sine and cosine of a quarter turn are not exact in
        // floating point.
        EXPECT_NEAR(box.getMinX(), c.box.getMinX(), 1e-3);
        EXPECT_NEAR(box.getMinY(), c.box.getMinY(), 1e-3);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
    }
}

TEST_F(NodeTest, BoxEdgesCountAsInside) {
    Node* node = makeBox(100, 40);
    node->setPosition(195, 445);
    const Rect box = node->getBoundingBox();
    // This corner and the opposite one both belong to the box, so a point on an edge shared by two
    // boxes is inside both.
    EXPECT_TRUE(box.containsPoint(Vec2(145, 425)));
    EXPECT_TRUE(box.containsPoint(Vec2(245, 465)));
    EXPECT_FALSE(box.containsPoint(Vec2(245.01f, 465)));
}

TEST_F(NodeTest, ClockwiseRotationTurnsUpIntoRight) {
    Node* node = Node::create();
    node->setRotation(90);
    // With y pointing up, a clockwise quarter turn takes (0, 10) to (10, 0); a counterclockwise
    // one would give (-10, 0).
    const Vec2 p = node->getNodeToParentTransform().apply(Vec2(0, 10));
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
}

TEST_F(NodeTest, ConvertToNodeSpaceUndoesTheChainOfTransforms) {
    Node* root = Node::create();
    root->setPosition(100, 50);
    // The uneven scale of the parent on top of the child's rotation skews the combined transform.
    // Undoing it takes a true matrix inverse; turning back and dividing by the scales in the wrong
    // order would miss the point.
    root->setScale(1.0f, 0.5f);
    Node* child = makeBox(60, 60);
    child->setPosition(30, 40);
    child->setRotation(30);
    root->addChild(child);
    const Vec2 local(12, 7);
    const Vec2 world = child->convertToWorldSpace(local);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, local.x, 1e-3);
    EXPECT_NEAR(back.y, local.y, 1e-3);
}

TEST_F(NodeTest, ASceneScalesAboutItsAnchorAndKeepsItsPosition) {
    // A banner at the bottom: the top edge stays where it is, the bottom rises.
    Scene* scene = Scene::create();
    // Fatal, because the figures below hold only for a scene 768 high.
    ASSERT_EQ(scene->getContentSize(), Size(1024, 768));
    scene->setAnchorPoint(Vec2(0.5f, 1.0f));
    scene->setScale(1.0f, 0.9f);
    // Unlike the boxes above, the scene's position does not mark where its anchor lies: the anchor
    // is at the top centre and the position is still (0, 0).
    EXPECT_EQ(scene->getPosition(), Vec2(0, 0));
    const AffineTransform t = scene->getNodeToParentTransform();
    EXPECT_NEAR(t.apply(Vec2(512, 768)).y, 768, 1e-3);
    // Heights shrink towards the anchor at 768: 768 - 768 * 0.9 = 76.8.
    EXPECT_NEAR(t.apply(Vec2(512, 0)).y, 76.8, 1e-3);
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    // a and c share z 1 and keep the order in which they were added.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, a, c}));
    b->setLocalZOrder(11);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, a, c, b}));
    // Setting an unchanged z must not count as a new arrival, which would move a behind c.
    a->setLocalZOrder(1);  // same z again: keeps its place by arrival
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, a, c, b}));
}

TEST_F(NodeTest, EnteringAndLeavingTheRunningTreeReachesEveryDescendant) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    root->addChild(child);
    root->onEnter();
    EXPECT_TRUE(grandchild->isRunning());
    Node* late = Node::create();
    // The parent is already running, so the new child must enter at once; no later onEnter call
    // will reach it.
    child->addChild(late);
    EXPECT_TRUE(late->isRunning());
    root->onExit();
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTimers) {
    Node* root = Node::create();
    root->retain();
    root->onEnter();
    Node* child = Node::create();
    root->addChild(child);
    child->runAction(MoveTo::create(1.0f, Vec2(5, 5)));
    child->schedule([](float) {}, "every frame");
    // Holds the child past its removal, so that the checks below may still read it.
    child->retain();
    root->removeChild(child, true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("every frame"));
    EXPECT_FALSE(child->isRunning());
    child->release();
    root->onExit();
    root->release();
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereANodeSaysSo) {
    Node* menu = Node::create();
    Node* item = Node::create();
    menu->addChild(item);
    menu->setOpacity(50);
    // The item shows its own full opacity, because cascading is off until the menu turns it on.
    EXPECT_EQ(item->getDisplayedOpacity(), 255);
    menu->setCascadeOpacityEnabled(true);
    // Switching the cascade on must refresh the children by itself, as no opacity is set after it.
    EXPECT_EQ(item->getDisplayedOpacity(), 50);
    item->setOpacity(128);
    // The two opacities multiply: 50 * 128 / 255 is 25.1, cut to 25.
    EXPECT_EQ(item->getDisplayedOpacity(), 25);
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilThePoolDrainsUnlessRetained) {
    // Static because the destructor of a local struct cannot use an automatic variable of the
    // function. For the same reason it is reset below, as its value outlives one run of the test.
    static int destroyed = 0;
    struct Counted : Node {
        ~Counted() override { ++destroyed; }
    };
    destroyed = 0;
    Node* kept = createAutoreleased<Counted>();
    // The returned pointer is dropped, which leaves the pool as this node's only owner.
    createAutoreleased<Counted>();
    kept->retain();
    EXPECT_EQ(destroyed, 0);
    // Takes one reference from each node: the unretained one dies, while the kept one lives on
    // until the release below.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
