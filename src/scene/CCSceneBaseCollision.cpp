// CCSceneBase's part of the collision tree: the scene's list, the engine's list of every
// collideable, and the tree itself.
#include "scene/CCSceneBase.h"

#include "engine/CCEngine.h"
#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

void CCSceneBase::addCollideable(CCCollideable *collideable)
{
    // Listed twice, a collideable would stay behind in a list after its removal.
    if (!collideables.contains(collideable))
    {
        collideables.add(collideable);
        if (gEngine)
        {
            gEngine->collisionTree.collideables.add(collideable);
        }
    }
    addToTree(collisionTreeRoot(), collideable);
}

void CCSceneBase::removeCollideable(CCCollideable *collideable)
{
    collideables.remove(collideable);
    if (gEngine)
    {
        gEngine->collisionTree.collideables.remove(collideable);
    }
    removeFromTree(collideable);
}
