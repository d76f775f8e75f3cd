// The path network on a small fixture level: one 30-unit obstacle at the origin and a character
// 18.75 wide, no art and no arena.
#include "GameTestWorld.h"

#include "game/GameGeometry.h"
#include "game/PathNetwork.h"
#include "scene/CCCollideable.h"
#include "scene/CCSceneBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class PathNetworkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = new CCSceneBase();
        obstacle = add(CCVector3{0.0f, 15.0f, 0.0f}, CCVector3{15.0f, 15.0f, 15.0f}, CCCollisionStatic);
        character = add(CCVector3{-150.0f, 10.0f, 0.0f}, CCVector3{9.375f, 10.0f, 9.375f}, 0);
        network.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    }
    void TearDown() override
    {
        scene->destruct();
        delete scene;
    }

    CCCollideable *add(const CCVector3 &position, const CCVector3 &half, int flags)
    {
        CCCollideable *collideable = new CCCollideable();
        collideable->setCollisionBounds(half.x, half.y, half.z);
        collideable->setPosition(position.x, position.y, position.z);
        collideable->collideableType |= flags;
        collideable->addToScene(scene);
        return collideable;
    }

    PathNode *nodeAt(float x, float z)
    {
        for (int i = 0; i < network.nodeCount(); ++i)
        {
            PathNode *node = network.node(i);
            if (std::fabs(node->point.x - x) < 0.01f && std::fabs(node->point.z - z) < 0.01f)
            {
                return node;
            }
        }
        return nullptr;
    }

    // The hop targets of the last path, from its start node on.
    std::vector<CCVector3> pathPoints()
    {
        std::vector<CCVector3> points;
        const PathRecord &path = network.lastPath;
        PathNode *node = path.startNode;
        points.push_back(node->point);
        for (int hop = 0; hop < path.hops; ++hop)
        {
            node = node->links[static_cast<size_t>(path.links[hop])].target;
            points.push_back(node->point);
        }
        return points;
    }

    GameTestWorld world;
    CCSceneBase *scene = nullptr;
    CCCollideable *obstacle = nullptr;
    CCCollideable *character = nullptr;
    PathNetwork network;
};

TEST_F(PathNetworkFixture, ObstacleGetsTwoEdgeRowsAndOneInnerRowInsideTheFloor)
{
    // The box widened by 25: -40..40 on both axes, three columns 40 apart.
    const float expected[][2] = {{-40, -40}, {-40, 40}, {0, -40}, {0, 40}, {40, -40},
                                 {40, 40},   {-40, 0},  {0, 0},   {40, 0}};
    ASSERT_EQ(network.nodeCount(), 9);
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(network.node(i)->point.x, expected[i][0], 0.001f);
        EXPECT_NEAR(network.node(i)->point.z, expected[i][1], 0.001f);
        EXPECT_EQ(network.node(i)->point.y, 0.0f);
    }

    // Near the floor's edge only the nodes strictly inside it are kept.
    PathNetwork edge;
    obstacle->setPosition(225.0f, 15.0f, 0.0f); // columns at 185, 225, 265
    edge.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    EXPECT_EQ(edge.nodeCount(), 6);

    // Wider than any floor: at most the one column that falls on the floor, found without
    // walking the others; a width past a float's range adds nothing.
    PathNetwork wall;
    obstacle->collisionBounds = CCVector3{1.0e30f, 15.0f, 15.0f};
    obstacle->setPosition(0.0f, 15.0f, 0.0f);
    wall.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    EXPECT_LE(wall.nodeCount(), 3) << "columns 2e30 / 2^20 apart";
    PathNetwork infinite;
    obstacle->collisionBounds = CCVector3{INFINITY, 15.0f, 15.0f};
    infinite.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    EXPECT_EQ(infinite.nodeCount(), 0);
    PathNetwork across;
    obstacle->collisionBounds = CCVector3{300.0f, 15.0f, 15.0f}; // -325..325 in 14 steps of 46.4
    across.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    EXPECT_EQ(across.nodeCount(), 33) << "eleven columns on the floor, three rows each";
}

TEST_F(PathNetworkFixture, LinksRingTheObstacleWithoutCrossingIt)
{
    network.connectNodes(*character);
    // Eight ring nodes, each linked to its two neighbours; the centre lies inside the obstacle.
    EXPECT_EQ(network.linkCount(), 16);
    EXPECT_TRUE(nodeAt(0, 0)->links.empty());
    for (int i = 0; i < network.nodeCount(); ++i)
    {
        const PathNode *node = network.node(i);
        for (const PathLink &link : node->links)
        {
            EXPECT_NE(link.target, node);
            EXPECT_FLOAT_EQ(link.distanceSquared, 1600.0f);
            EXPECT_FLOAT_EQ(link.heading, headingTo(node->point, link.target->point));
            EXPECT_TRUE(PathNetwork::isVisible(*character, node->point, link.target->point));
        }
    }
    // The character's own size is back after the doubled planning size.
    EXPECT_FLOAT_EQ(character->collisionBounds.x, 9.375f);
    EXPECT_FLOAT_EQ(character->collisionBounds.z, 9.375f);

    // A tank, 25 wide, doubled just reaches the obstacle from the ring: still linked.
    PathNetwork tankNetwork;
    tankNetwork.addObstacleNodes(*obstacle, 250.0f, 250.0f);
    character->setCollisionBounds(12.5f, 5.0f, 12.5f);
    tankNetwork.connectNodes(*character);
    EXPECT_EQ(tankNetwork.linkCount(), 16);
}

TEST_F(PathNetworkFixture, PathGoesAroundTheObstacle)
{
    network.connectNodes(*character);
    ASSERT_TRUE(network.findPath(nodeAt(-40, 0), nodeAt(40, 0)));
    const std::vector<CCVector3> points = pathPoints();
    ASSERT_EQ(network.lastPath.hops, 4);
    ASSERT_EQ(points.size(), 5u);
    // Round one side: every hop is one 40-unit step along the ring.
    EXPECT_FLOAT_EQ(network.lastPath.distanceSquared, 4.0f * 1600.0f);
    for (size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_TRUE(PathNetwork::isVisible(*character, points[i - 1], points[i]));
    }
    EXPECT_NEAR(points.back().x, 40.0f, 0.001f);

    // The centre node has no links: nothing leads there, and it leads nowhere.
    EXPECT_FALSE(network.findPath(nodeAt(-40, 0), nodeAt(0, 0)));
    EXPECT_TRUE(network.findPath(nodeAt(40, 40), nodeAt(40, 40)));
    EXPECT_EQ(network.lastPath.hops, 0);
}

TEST_F(PathNetworkFixture, SearchTriesTheLinkNearestTheGoalFirst)
{
    network.connectNodes(*character);
    PathNode *start = nodeAt(-40, 0);
    ASSERT_EQ(start->links.size(), 2u);
    // The first link (in list order) leads away from the goal; the greedy search takes the
    // second, and so reaches the goal in three hops instead of five.
    ASSERT_EQ(start->links[0].target, nodeAt(-40, -40));
    ASSERT_TRUE(network.findPath(start, nodeAt(40, 40)));
    EXPECT_EQ(network.lastPath.links[0], 1);
    EXPECT_EQ(network.lastPath.hops, 3);
}

TEST_F(PathNetworkFixture, NearestVisibleNodeAndNodesInRange)
{
    network.connectNodes(*character);
    EXPECT_EQ(network.nearestNode(*character, CCVector3{-70, 0, 5}, true), nodeAt(-40, 0));
    // From inside the obstacle nothing is visible.
    EXPECT_EQ(network.nearestNode(*character, CCVector3{0, 0, 0}, false), nullptr);
    // Without the links requirement the (linkless) centre counts, when visible: it is not.
    EXPECT_EQ(network.nearestNode(*character, CCVector3{0, 0, -60}, false), nodeAt(0, -40));

    const std::vector<PathNode *> near = network.nodesNear(CCVector3{-40, 0, -40}, 1700.0f, 10);
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near[0], nodeAt(-40, -40));
    EXPECT_EQ(near[1], nodeAt(0, -40));
    EXPECT_EQ(near[2], nodeAt(-40, 0));
    EXPECT_EQ(network.nodesNear(CCVector3{-40, 0, -40}, 1700.0f, 2).size(), 2u);
    // The linkless centre is never offered.
    EXPECT_TRUE(network.nodesNear(CCVector3{0, 0, 0}, 100.0f, 10).empty());
}

TEST(PathNetworkTest, EmptyNetworkFindsNothing)
{
    PathNetwork network;
    EXPECT_FALSE(network.findPath(nullptr, nullptr));
    EXPECT_TRUE(network.nodesNear(CCVector3{}, 1e9f, 10).empty());
}

} // namespace
