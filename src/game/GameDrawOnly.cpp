/*
 * Removal comes before insertion so the tree holds one entry; outside a scene only the flag is
 * set.
 */
#include "game/GameDrawOnly.h"

#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

void reinsertForDrawing(CCCollideable &collideable)
{
    collideable.updateCollisions = true;
    if (collideable.inScene && collideable.deleteMe == 0)
    {
        removeFromTree(&collideable);
        addToTree(collisionTreeRoot(), &collideable);
    }
}
