// The arena's debug view of its path network (renderer debug bit 8): nodes as small boxes,
// links as lines, the last path found in thick lines.
#include "game/SceneGameDirevezod.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"

namespace
{
// Draws the path network over the arena when the debug bit is set. postRender picks the one camera
// and pass to draw in and reports whether it drew, and renderPathNetwork does the drawing. That
// only reads pathNetwork, including its lastPath, and flattens everything to a fixed height. It
// switches the depth test on for its shapes and off again when done.
constexpr int kDebugGameFlag = 8;
constexpr float kLineHeight = 1.0f;
// Boxes are 3 wide and reach from -0.5 to 2.5 in height, so they stand partly in the floor.
constexpr float kNodeHalfSize = 1.5f;
} // namespace

bool SceneGameDirevezod::postRender(CCCameraBase *renderCamera, int pass, bool alpha)
{
    // Without these tests the network would be drawn again for other cameras and passes. gRenderer
    // is checked before its flags are read.
    if (renderCamera != camera || pass != 1 || !alpha || !gRenderer || !(gRenderer->debugFlags & kDebugGameFlag))
    {
        return false;
    }
    renderPathNetwork();
    return true;
}

void SceneGameDirevezod::renderPathNetwork()
{
    if (gEngine && gEngine->textureManager)
    {
        gEngine->textureManager->bindTexture(0);
    }
    CCEnableDepthTest();
    CCSetColour(CCColour{1.0f, 1.0f, 0.25f, 0.9f});
    for (int i = 0; i < pathNetwork.nodeCount(); ++i)
    {
        const CCVector3 &p = pathNetwork.node(i)->point;
        CCDrawCube(CCVector3{p.x - kNodeHalfSize, kLineHeight - kNodeHalfSize, p.z - kNodeHalfSize},
                   CCVector3{p.x + kNodeHalfSize, kLineHeight + kNodeHalfSize, p.z + kNodeHalfSize}, true);
    }
    CCSetColour(CCColour{0.25f, 1.0f, 0.5f, 0.6f});
    for (int i = 0; i < pathNetwork.nodeCount(); ++i)
    {
        const PathNode *node = pathNetwork.node(i);
        // Links are drawn from the node that holds them, so one stored at both ends is drawn
        // twice.
        for (const PathLink &link : node->links)
        {
            CCDrawLine(CCVector3{node->point.x, kLineHeight, node->point.z},
                       CCVector3{link.target->point.x, kLineHeight, link.target->point.z});
        }
    }
    // Thick lines: a few parallel copies side by side.
    const PathRecord &path = pathNetwork.lastPath;
    CCSetColour(CCColour{1.0f, 0.3f, 0.2f, 1.0f});
    const PathNode *node = path.startNode;
    for (int hop = 0; node && hop < path.hops; ++hop)
    {
        // The path is stored as link positions within each node, not as nodes, so it can only be
        // followed hop by hop from startNode.
        const int index = path.links[hop];
        // The links may have been rebuilt since the path was recorded. An index of 3 at a node
        // that now has 2 links ends the drawing instead of reading past the list.
        if (index < 0 || index >= static_cast<int>(node->links.size()))
        {
            break;
        }
        const PathNode *next = node->links[static_cast<size_t>(index)].target;
        // Five copies, from -0.6 to 0.6. The limit is 0.61 because the repeated float additions
        // may land slightly above 0.6 and lose the last one.
        for (float offset = -0.6f; offset <= 0.61f; offset += 0.3f)
        {
            CCDrawLine(CCVector3{node->point.x + offset, kLineHeight + 0.1f, node->point.z + offset},
                       CCVector3{next->point.x + offset, kLineHeight + 0.1f, next->point.z + offset});
        }
        node = next;
    }
    CCDisableDepthTest();
}
