/*
 * Builds a robot with a head and a single weapon, borrowing the path and scale rules of the
 * android class so both kinds come out at matching sizes. Loading comes first, then the layout
 * that measures the parts, then weapon registration.
 */
#include "game/CharacterPlayerWeb.h"

#include "game/CharacterPlayerAndroid.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"

namespace
{
constexpr float kWebWidth = 18.75f;
} // namespace

CharacterPlayerWeb::CharacterPlayerWeb(const char *type) : CharacterPlayer(type)
{
}

void CharacterPlayerWeb::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    float height = body.y;
    if (headModel)
    {
        layoutHead(true);
        height += partSize(headModel).y;
    }
    // The height includes the head, so the cap applies to the whole figure. The weapon offsets
    // below stay in unscaled model units, because the scale is only handed over in finishLayout.
    const float scale = CharacterPlayerAndroid::fitScale(body, height);
    if (weaponModel)
    {
        const CCVector3 size = partSize(weaponModel);
        weaponModel->setPosition(body.x * 0.25f, -size.y * 0.75f, -size.z * 0.3f);
    }
    finishLayout(scale, kWebWidth, height * scale, kWebWidth);
}

void CharacterPlayerWeb::loadCharacter()
{
    auto path = [this](const char *suffix) { return CharacterPlayerAndroid::partPath(type, suffix); };
    const CCText diffuse = path("diffuse.png");
    setBodyModel(path("body.obj").buffer, diffuse.buffer);
    setHeadModel(path("head.obj").buffer, diffuse.buffer);
    weaponModel = loadPart(model, path("bazooka.obj").buffer, diffuse.buffer, false);
    setupModel();
    if (weaponModel)
    {
        addWeapon(weaponModel, 0);
    }
}
