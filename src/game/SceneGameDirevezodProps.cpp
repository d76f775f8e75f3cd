// The arena's props that come and go: pickups and obstacles (with the path network around them).
#include "game/SceneGameDirevezod.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/PickupBase.h"
#include "rendering/CCModelBase.h"
#include "scene/CCCollideableStaticMesh.h"

namespace
{
// Both folders end in a slash because file names are appended directly.
const char *const kLevelsFolder = "Resources/common/levels/";
const char *const kPickupsFolder = "Resources/common/pickups/";
constexpr float kStaticObjectTurn = 90.0f;
constexpr int kStaticObjectDrawOrder = 99;
} // namespace

PickupBase *SceneGameDirevezod::spawnPickup(const char *modelName, const char *pickupType, const char *id)
{
    // The model name names files: only a plain name is used.
    const char *name = isPlainFileName(modelName) ? modelName : "healthpack";
    PickupBase *pickup = new PickupBase(name, pickupType, id);
    // A name of "healthpack" gives healthpack.obj and healthpack_diffuse.png in the pickups
    // folder.
    CCText objFile(kPickupsFolder), textureFile(kPickupsFolder);
    objFile += name;
    objFile += ".obj";
    textureFile += name;
    textureFile += "_diffuse.png";
    pickup->setupPickupModel(objFile.buffer, textureFile.buffer);
    separate(pickup);
    pickup->addToScene(this);
    // pickupCollected ignores a pickup that is not in this list, so without this it could not be
    // collected.
    pickups.add(pickup);
    return pickup;
}

void SceneGameDirevezod::removePickup(const char *id)
{
    for (int i = 0; i < pickups.count(); ++i)
    {
        PickupBase *pickup = pickups.get(i);
        if (sameID(pickup->getID(), id))
        {
            // Removing inside the loop is harmless because the method returns right after. Only
            // the first pickup with the id goes.
            pickups.removeIndex(i);
            if (pickup->deleteMe == 0)
            {
                pickup->deleteLater();
            }
            return;
        }
    }
}

CCCollideableStaticMesh *SceneGameDirevezod::spawnStaticObject(const char *id, const char *objFile,
                                                               const char *textureFile, float width, float x, float z)
{
    CCCollideableStaticMesh *obstacle = new CCCollideableStaticMesh(id ? id : "");
    obstacle->addToScene(this);
    // Set before the characters are separated below, since separate searches for this flag and
    // would otherwise not see the obstacle.
    obstacle->collideableType |= CCCollisionStatic;
    if (obstacle->model)
    {
        obstacle->model->rotateY(kStaticObjectTurn);
    }
    obstacle->setCollisionSize(width);
    obstacle->setPosition(x, obstacle->position.y, z);
    // The obstacle may land on someone, so with its size and position set, each character that
    // overlaps it is moved along +z until free.
    for (int i = 0; i < characters.count(); ++i)
    {
        separate(characters.get(i));
    }
    obstacle->setTransparent(true);
    obstacle->readDepth = true;
    obstacle->drawOrder = kStaticObjectDrawOrder;
    staticObjects.add(obstacle);
    pathNetwork.addObstacleNodes(*obstacle, arenaSize * 0.5f, arenaSize * 0.5f);

    // The names come from the server: only plain file names may name files.
    if (isPlainFileName(objFile) && isPlainFileName(textureFile))
    {
        CCText objPath(kLevelsFolder), texturePath(kLevelsFolder);
        objPath += objFile;
        texturePath += textureFile;
        obstacle->loadModel(objPath.buffer, texturePath.buffer, width);
    }
    else
    {
        obstacle->createPlaceholder(width);
    }
    // Needed after addObstacleNodes so that the new nodes get linked. Without a local player this
    // does nothing, and the linking waits for addLocalPlayer.
    reconnectPathNetwork();
    return obstacle;
}

void SceneGameDirevezod::removeStaticObject(const char *id)
{
    bool removed = false;
    // The index advances only when nothing was removed, because a removal moves the next obstacle
    // into the same slot. All obstacles with the id go, and the network is relinked once
    // afterwards.
    for (int i = 0; i < staticObjects.count();)
    {
        CCCollideableStaticMesh *obstacle = staticObjects.get(i);
        if (sameID(obstacle->getID(), id))
        {
            staticObjects.removeIndex(i);
            if (obstacle->deleteMe == 0)
            {
                obstacle->deleteLater();
            }
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed)
    {
        reconnectPathNetwork();
    }
}

// Counts by controller, not by health: the local player whenever there is one, plus enemies whose
// updater is not a computer's. A local player, one remote player and two computer enemies give 2,
// even if someone is knocked out.
int SceneGameDirevezod::livingPlayerCount()
{
    int count = localPlayer ? 1 : 0;
    for (int i = 0; i < enemies.count(); ++i)
    {
        CharacterPlayer *enemy = enemies.get(i);
        if (enemy->updater && !enemy->updater->isAI())
        {
            ++count;
        }
    }
    return count;
}

void SceneGameDirevezod::reconnectPathNetwork()
{
    // Links are made for the local player's size, so there is nothing to measure with until one
    // exists.
    if (!localPlayer)
    {
        return;
    }
    // Old links go first, or routes could still run through an obstacle that has just appeared.
    pathNetwork.clearLinks();
    pathNetwork.connectNodes(*localPlayer);
    // Told only after the relinking, so that an updater reacting to the change finds the finished
    // network.
    for (int i = 0; i < characters.count(); ++i)
    {
        CharacterPlayer *character = characters.get(i);
        if (character->updater)
        {
            character->updater->pathNetworkChanged();
        }
    }
}
