/*
 * Stacks a head on a body, fits the pair by width, and adds one hand weapon chosen by type. The
 * body mesh is common to the types, while its texture and the head files vary. The weapon is
 * positioned in loadCharacter after setupModel, so running the layout again leaves it where it is.
 */
#include "game/CharacterPlayerSoldier.h"

#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"

#include <algorithm>

namespace
{
const char *const kSoldierPath = "Resources/tanks/bots/soldier/";
constexpr float kSoldierWidth = 18.75f;
} // namespace

CharacterPlayerSoldier::CharacterPlayerSoldier(const char *type) : CharacterPlayer(type)
{
}

void CharacterPlayerSoldier::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    float height = body.y;
    float width = body.x;
    if (headModel && bodyModel)
    {
        const CCVector3 head = partSize(headModel);
        // The stack is centred on zero. With a body 12 tall and a head 6 tall, the body goes to -3
        // and the head to 6 - 3 + 3 = 6, so centred parts span -9 to 9 and meet at 3.
        bodyModel->setPosition(0.0f, -head.y * 0.5f, 0.0f);
        headModel->setPosition(0.0f, body.y * 0.5f + bodyModel->position.y + head.y * 0.5f, 0.0f);
        height += head.y;
        width = std::max(width, head.x);
    }
    // Only the width sets the scale here, and a head wider than the body counts, so height has no
    // upper limit.
    const float scale = width > 0.0f ? 15.0f / width : 1.0f;
    finishLayout(scale, kSoldierWidth, height * scale, kSoldierWidth);
}

void CharacterPlayerSoldier::loadCharacter()
{
    CCText body(kSoldierPath), bodyTexture(kSoldierPath), head(kSoldierPath), headTexture(kSoldierPath);
    body += "soldier_body.obj";
    bodyTexture += type;
    bodyTexture += "_body_texture.png";
    head += type;
    head += "_head.obj";
    headTexture += type;
    headTexture += "_head_texture.png";
    setBodyModel(body.buffer, bodyTexture.buffer);
    setHeadModel(head.buffer, headTexture.buffer);

    const char *weapon = type == "miniche" ? "soldier_weapon_bazooka" : "soldier_weapon_gun";
    CCText weaponObj(kSoldierPath), weaponTexture(kSoldierPath);
    weaponObj += weapon;
    weaponObj += ".obj";
    weaponTexture += weapon;
    weaponTexture += "_texture.png";
    weaponModel = loadPart(model, weaponObj.buffer, weaponTexture.buffer, true);

    setupModel();
    if (weaponModel)
    {
        // Centred on the character: the part's half turn maps its file centre c to
        // (-c.x, c.y, -c.z), so it goes to the opposite of that.
        const CCVector3 centre = partCentre(weaponModel);
        weaponModel->setPosition(centre.x, -centre.y, centre.z);
        addWeapon(weaponModel, 0);
    }
}
