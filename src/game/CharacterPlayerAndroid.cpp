/*
 * Assembles a robot from separately loaded meshes, lays them out in the body's own units and
 * passes one common scale to finishLayout. Parts must be loaded before setupModel, which measures
 * them, and the arms become weapons only after they have been positioned. partPath and fitScale
 * use no instance state, so another robot class can call them too.
 */
#include "game/CharacterPlayerAndroid.h"

#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"

namespace
{
constexpr float kAndroidWidth = 18.75f;
} // namespace

CharacterPlayerAndroid::CharacterPlayerAndroid(const char *type) : CharacterPlayer(type)
{
}

void CharacterPlayerAndroid::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    float height = body.y;
    if (headModel)
    {
        layoutHead(false);
        height += partSize(headModel).y;
    }
    const float scale = fitScale(body, height);
    if (screenModel)
    {
        screenModel->setPosition(0.0f, bodyModel ? bodyModel->position.y : 0.0f, -body.z * 0.5f);
    }
    for (CCModelBase *arm : {rightArmModel, leftArmModel})
    {
        if (!arm)
        {
            continue;
        }
        const CCVector3 size = partSize(arm);
        const float side = arm == leftArmModel ? -1.0f : 1.0f;
        // With a body 10 wide and an arm 4 wide, x is 5 + 2 = 7 on either side, so centred parts
        // just touch. The y term puts the arm's top a quarter of the body height above the middle.
        arm->setPosition(side * (body.x * 0.5f + size.x * 0.5f), body.y * 0.25f - size.y * 0.5f, -size.z * 0.25f);
    }
    finishLayout(scale, kAndroidWidth, height * scale, kAndroidWidth);
}

CCText CharacterPlayerAndroid::partPath(const CCText &type, const char *suffix)
{
    CCText path("Resources/androids/bots/");
    path += type;
    path += "/";
    path += type;
    path += "_";
    path += suffix;
    return path;
}

float CharacterPlayerAndroid::fitScale(const CCVector3 &body, float height)
{
    // A body 10 wide with a total height of 16 first gets 1.5, which would make it 24 tall, so the
    // cap lowers the scale to 20 / 16 = 1.25. Zero width falls back to 1.
    float scale = body.x > 0.0f ? 15.0f / body.x : 1.0f;
    // Tall robots are scaled down to stand maxHeight high at most.
    if (height * scale > maxHeight && height > 0.0f)
    {
        scale = maxHeight / height;
    }
    return scale;
}

void CharacterPlayerAndroid::loadCharacter()
{
    auto path = [this](const char *suffix) { return partPath(type, suffix); };
    const CCText diffuse = path("diffuse.png");
    setBodyModel(path("body.obj").buffer, diffuse.buffer);
    screenModel = loadPart(model, path("screen.obj").buffer, path("screen_diffuse.png").buffer, true);
    setHeadModel(path("head.obj").buffer, diffuse.buffer);
    leftArmModel = loadPart(model, path("leftarm.obj").buffer, diffuse.buffer, true);
    rightArmModel = loadPart(model, path("rightarm.obj").buffer, diffuse.buffer, false);
    setupModel();
    if (rightArmModel)
    {
        addWeapon(rightArmModel, 0);
    }
    if (leftArmModel)
    {
        addWeapon(leftArmModel, 1);
    }
    pairWeapons();
}
