/*
 * Builds a tank whose turret hangs under its own node, so aiming can turn that node without
 * turning the body. setupModel centres the turret within the node, and the turret mesh itself is
 * registered as the weapon.
 */
#include "game/CharacterPlayerTank.h"

#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"

#include <algorithm>

namespace
{
const char *const kTankPath = "Resources/tanks/bots/tank/tank_";
}

CharacterPlayerTank::CharacterPlayerTank() : CharacterPlayer("tank")
{
}

void CharacterPlayerTank::setHeadModel(const char *objFile, const char *textureFile)
{
    // The holder is created once and reused if another head is loaded, so aimModel stays valid.
    if (!turretHolder)
    {
        turretHolder = new CCModelBase();
        model->addModel(turretHolder);
        aimModel = turretHolder;
    }
    headModel = loadPart(turretHolder, objFile, textureFile, false);
}

void CharacterPlayerTank::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    if (headModel)
    {
        const CCVector3 centre = partCentre(headModel);
        // Cancelling the centre on x and z puts the turret's middle on the holder's axis, so it
        // spins in place instead of swinging around.
        headModel->translate(-centre.x, partSize(headModel).y * 0.5f, -centre.z);
    }
    const float largest = std::max(body.y, body.x);
    const float scale = largest > 0.0f ? 20.0f / largest : 1.0f;
    finishLayout(scale, 25.0f, body.y * scale, 25.0f);
}

void CharacterPlayerTank::loadCharacter()
{
    CCText body(kTankPath), head(kTankPath), texture(kTankPath);
    body += "body.obj";
    head += "head.obj";
    texture += "texture.png";
    setBodyModel(body.buffer, texture.buffer);
    setHeadModel(head.buffer, texture.buffer);
    setupModel();
    if (headModel)
    {
        addWeapon(headModel, 0);
    }
}
