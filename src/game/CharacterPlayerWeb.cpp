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
    float scale = body.x > 0.0f ? 15.0f / body.x : 1.0f;
    if (height * scale > CharacterPlayerAndroid::maxHeight && height > 0.0f)
    {
        scale = CharacterPlayerAndroid::maxHeight / height;
    }
    if (weaponModel)
    {
        const CCVector3 size = partSize(weaponModel);
        weaponModel->setPosition(body.x * 0.25f, -size.y * 0.75f, -size.z * 0.3f);
    }
    finishLayout(scale, kWebWidth, height * scale, kWebWidth);
}

void CharacterPlayerWeb::loadCharacter()
{
    CCText prefix("Resources/androids/bots/");
    prefix += type;
    prefix += "/";
    prefix += type;
    prefix += "_";
    auto path = [&prefix](const char *suffix) {
        CCText text;
        text.assign(prefix);
        text += suffix;
        return text;
    };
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
