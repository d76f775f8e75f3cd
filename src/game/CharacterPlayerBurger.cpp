/*
 * Composes file names from the type string, loads a body with one or two copies of the same weapon
 * mesh, and scales the result by its larger side. setupModel needs the loaded parts for its
 * measurements, and the weapons are registered after it has placed them.
 */
#include "game/CharacterPlayerBurger.h"

#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"

#include <algorithm>

namespace
{
const char *const kBurgerPath = "Resources/dedaduz/bots/";
constexpr float kBurgerWidth = 18.75f;
} // namespace

CharacterPlayerBurger::CharacterPlayerBurger(const char *type) : CharacterPlayer(type)
{
}

void CharacterPlayerBurger::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    for (CCModelBase *weapon : {rightWeaponModel, leftWeaponModel})
    {
        if (!weapon)
        {
            continue;
        }
        const CCVector3 size = partSize(weapon);
        const float side = weapon == leftWeaponModel ? -1.0f : 1.0f;
        weapon->setPosition(side * body.x * 0.7f, body.y * 0.25f - size.y * 0.5f, -size.z * 0.25f);
    }
    const float largest = std::max(body.y, body.x);
    // A body 10 wide and 12 tall gets 15 / 12 = 1.25 and ends up 12.5 by 15. A missing size leaves
    // the scale at 1.
    const float scale = largest > 0.0f ? 15.0f / largest : 1.0f;
    finishLayout(scale, kBurgerWidth, body.y * scale, kBurgerWidth);
}

void CharacterPlayerBurger::loadCharacter()
{
    CCText body(kBurgerPath), bodyTexture(kBurgerPath), weaponObj(kBurgerPath), weaponTexture(kBurgerPath);
    // "doublefries" reuses the single fries mesh, while "doubleburger" has a mesh of its own and
    // shares only the burger texture.
    body += type == "doublefries" ? "fries" : type.buffer;
    body += ".obj";
    bodyTexture += type.contains("burger") ? "burger" : "fries";
    bodyTexture += "_diffuse.png";
    weaponObj += "bazooka.obj";
    weaponTexture += "bazooka_diffuse.png";
    setBodyModel(body.buffer, bodyTexture.buffer);
    rightWeaponModel = loadPart(model, weaponObj.buffer, weaponTexture.buffer, false);
    if (type.contains("double"))
    {
        leftWeaponModel = loadPart(model, weaponObj.buffer, weaponTexture.buffer, false);
    }
    setupModel();
    if (rightWeaponModel)
    {
        addWeapon(rightWeaponModel, 0);
    }
    if (leftWeaponModel)
    {
        addWeapon(leftWeaponModel, 1);
    }
    pairWeapons();
}
