#pragma once

#include "engine/CCVector3.h"

#include <memory>
#include <vector>

class CCCollideable;
struct PathNode;

// A one-way connection from a node to a nearby node the character can reach in a straight line.
struct PathLink
{
    float distanceSquared = 0.0f; // on the ground plane
    float heading = 0.0f;         // of the target seen from the link's node (GameGeometry.h)
    PathNode *target = nullptr;
};

// A point on the floor (y is 0) and its links.
struct PathNode
{
    CCVector3 point;
    std::vector<PathLink> links;
};

// A path found by PathNetwork::findPath: one link index per hop, from the start node on.
struct PathRecord
{
    static constexpr int maxHops = 50;

    PathNode *startNode = nullptr;
    int hops = 0;
    int links[maxHops] = {};
    float distanceSquared = 0.0f; // sum of the hops' squared lengths
};

// The arena's network of walkable points around its obstacles, used by the controllers to walk
// around what blocks a straight line. Nodes ring every obstacle; connectNodes links every pair
// close enough that the way between them is free for a character of a given size.
class PathNetwork
{
public:
    static constexpr int initialCapacity = 500;
    static constexpr float linkRangeSquared = 4900.0f; // 70 units
    static constexpr int maxVisited = 50;
    static constexpr int maxDepth = 49;

    PathNetwork();

    void clear();
    // Drops every link and keeps the nodes (before connecting again).
    void clearLinks();
    // Nodes around the obstacle's box widened by 25 on every side: the two rows along its z
    // edges and one row just inside, each at most about 50 apart, only inside the floor.
    void addObstacleNodes(const CCCollideable &obstacle, float floorHalfWidth, float floorHalfDepth);
    // Links every ordered pair of nodes within 70 units whose way is free for the character with
    // its width and depth doubled (clearance). One link per exact heading: the shorter one.
    // The character must be in the collision tree.
    void connectNodes(CCCollideable &character);
    // The node nearest position that is visible from it for the character; null when none.
    PathNode *nearestNode(CCCollideable &character, const CCVector3 &position, bool requireLinks) const;
    // Greedy depth-first search from one node to another: at each node the links whose target is
    // nearest the goal are tried first; no node is entered twice; at most 50 nodes are visited
    // and 49 hops walked. The result is kept in lastPath. False when no path was found.
    bool findPath(PathNode *from, PathNode *to);
    // Linked nodes nearer than sqrt(rangeSquared) to position, in list order, at most maxCount.
    std::vector<PathNode *> nodesNear(const CCVector3 &position, float rangeSquared, int maxCount) const;

    // The line from a to b (from a's height) is free of static scenery for the character.
    static bool isVisible(CCCollideable &character, const CCVector3 &from, const CCVector3 &to);

    int nodeCount() const { return static_cast<int>(nodes.size()); }
    PathNode *node(int index) const { return nodes[static_cast<size_t>(index)].get(); }
    int linkCount() const;

    PathRecord lastPath;

private:
    bool search(PathNode *node, PathNode *goal, int depth, std::vector<PathNode *> &visited);
    void addNode(float x, float z);

    std::vector<std::unique_ptr<PathNode>> nodes; // owned
};
