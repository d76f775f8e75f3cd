/*
 * Mounts a gun on a character, fires its bullets and animates the recoil and muzzle flash. mount()
 * has to run before the first shot: it stores the part's rest position, which the recoil returns
 * to, and the muzzle offset, from which the flash and each bullet are placed. shootWeapon() spends
 * charge and starts the timers, and update() then advances the recoil, hides the flash and counts
 * the time that canFire() compares with the fire interval.
 */
#include "game/WeaponBase.h"

#include "engine/CCColour.h"
#include "engine/CCFrameTime.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/GameGeometry.h"
#include "game/MoveableBullet.h"
#include "game/ObjectIndicator.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const char *const kMuzzleFlashObj = "Resources/common/fx/fx_weapon_muzzleflash.obj";
const char *const kMuzzleFlashTexture = "Resources/common/fx/fx_weapon_muzzleflash_texture.png";
const char *const kBulletObj = "Resources/common/fx/fx_weapon_bullet.obj";
const char *const kBulletTexture = "Resources/common/fx/fx_weapon_bullet_texture.png";
const char *const kBulletGlowTexture = "Resources/common/fx/fx_weapon_bullet_glow_texture.png";
constexpr float kFlashSpin = 360.0f; // degrees per second

// A curve that drives no value counts as finished. Otherwise its progress must be complete and the
// value must equal the target exactly, so a part moved off its target by other code still reads as
// kicking.
bool curveFinished(const CCInterpolatorSin2Curve &curve)
{
    return !curve.current || (curve.amount >= 1.0f && *curve.current == curve.target);
}
} // namespace

WeaponBase::WeaponBase(CharacterPlayer *owner) : owner(owner)
{
}

WeaponBase::~WeaponBase() = default;

// The owner's model must be scaled and placed before this runs, because the rest position and
// muzzle offset are taken once here and do not follow later changes. The recoil keeps a pointer to
// the part's position, so the part has to outlive the recoil's updates.
void WeaponBase::mount(CCModelBase *mountedOn)
{
    model = new CCModelBase();
    model->setColour(CCColour{});
    weaponModel = mountedOn;
    if (weaponModel)
    {
        restPosition = weaponModel->position;
        recoil.setup(&weaponModel->position, restPosition, true);
        // Already at rest: the first shot may kick at once.
        for (CCInterpolatorSin2Curve *curve : {&recoil.x, &recoil.y, &recoil.z})
        {
            curve->amount = 1.0f;
        }
    }
    recoil.deleteCallbacks();
    recoil.setDuration(recoilLegSeconds);

    muzzleFlash = new CCObject();
    muzzleFlash->model = new CCModelBase();
    muzzleFlash->model->setColour(CCColour{});
    muzzleFlashModel = CCModelObj::loadObjModel(kMuzzleFlashObj, ResourcePackage, true);
    if (muzzleFlashModel)
    {
        muzzleFlashModel->setTexture(kMuzzleFlashTexture, ResourcePackage, true, false);
        muzzleFlash->model->addModel(muzzleFlashModel);
    }
    muzzleFlash->setTransparent(true);
    // Reading depth lets nearer obstacles hide the flash, while not writing it keeps the
    // transparent parts of its picture from hiding what is drawn later.
    muzzleFlash->readDepth = true;
    muzzleFlash->writeDepth = false;
    muzzleFlash->disableCulling = true;
    muzzleFlash->shouldRender = false;
    addChild(muzzleFlash);

    measureMuzzle();
    const float flashDepth = muzzleFlashModel ? muzzleFlashModel->primitive->size.z : 0.0f;
    // Forward is -z, so half the flash's depth is subtracted to start it at the muzzle instead of
    // inside the barrel: a muzzle at z -10 and a depth of 4 put its centre at -12.
    muzzleFlash->setPosition(muzzleOffset.x, muzzleOffset.y, muzzleOffset.z - flashDepth * 0.5f);

    if (owner)
    {
        owner->addChild(this);
    }
}

// The muzzle is at the front of the part's box (the files point their barrels along +z, which
// the model's half turn makes the character's forward -z), at the middle height of the
// vertices that form the front, all in the owner's scaled frame.
void WeaponBase::measureMuzzle()
{
    if (!weaponModel)
    {
        return;
    }
    const CCVector3 &place = weaponModel->position;
    float height = place.y;
    float depth = 0.0f;
    CCModelObj *obj = dynamic_cast<CCModelObj *>(weaponModel);
    if (obj && obj->primitive && obj->primitive->vertices)
    {
        const CCPrimitiveObj &mesh = *obj->primitive;
        const float maxZ = mesh.max.z;
        // 0.9 x the largest z, measured from the front whatever its sign.
        const float threshold = maxZ - std::fabs(maxZ) * 0.1f;
        float low = FLT_MAX;
        float high = -FLT_MAX;
        for (unsigned i = 0; i < mesh.vertexCount; ++i)
        {
            const float *vertex = mesh.vertices + i * 3;
            // A largest z of 10 accepts vertices from 9 up, and -10 accepts those from -11 up; a
            // plain 0.9 x -10 would give -9 and accept none.
            if (vertex[2] >= threshold)
            {
                low = std::min(low, vertex[1]);
                high = std::max(high, vertex[1]);
            }
        }
        // Fails only when no vertex was accepted, as in an empty mesh; the height then stays that
        // of the part itself.
        if (low <= high)
        {
            height += (low + high) * 0.5f;
        }
        depth = mesh.size.z;
    }
    CCVector3 scale{1.0f, 1.0f, 1.0f};
    CCVector3 rootOffset;
    if (owner && owner->model)
    {
        if (owner->model->scale)
        {
            scale = *owner->model->scale;
        }
        // Where the layout moved the whole drawing (to stand it on the floor).
        rootOffset = owner->model->position;
    }
    // The offset is added to the owner's position, outside the model's scale, so the scale is
    // applied here. A part at z 0 with depth 8 and scale 2 puts the muzzle at z -8.
    muzzleOffset = CCVector3{rootOffset.x + place.x * scale.x, rootOffset.y + height * scale.y,
                             rootOffset.z + (place.z - depth * 0.5f) * scale.z};
}

bool WeaponBase::recoilFinished() const
{
    return curveFinished(recoil.x) && curveFinished(recoil.y) && curveFinished(recoil.z);
}

// Does not check the charge or the fire interval itself. With 0.06 left and a tax of 0.05 the shot
// leaves 0.01, and hasCharge() then refuses the next one.
void WeaponBase::shootWeapon(float rotation)
{
    charge -= bulletTax;

    // A shot during the kick fires without restarting it.
    if (weaponModel && recoilFinished())
    {
        recoil.deleteCallbacks();
        // The muzzle lies towards -z, so adding to z pushes the part backwards.
        const CCVector3 kicked{restPosition.x, restPosition.y, restPosition.z + recoilKick};
        recoil.setup(&weaponModel->position, kicked, true);
        // The end of the kick starts the way back, and dropping the callbacks there keeps the end
        // of the return from starting another. Two legs of 0.05125 s make 0.1025 s, slightly more
        // than the default fire interval of 0.1 s, so rapid shots can land within a kick.
        recoil.addCallback(new CCLazyFunctionCallback(this, [this]() {
            recoil.setup(&weaponModel->position, restPosition, true);
            recoil.deleteCallbacks();
        }));
    }

    // Without a scene no bullet is made, but the shot still costs charge, flashes and restarts the
    // fire interval.
    CCSceneBase *scene = owner ? owner->inScene : nullptr;
    if (scene)
    {
        MoveableBullet *bullet = new MoveableBullet(bulletLife, bulletSpeed);
        bullet->setCollisionSize(bulletSize);
        bullet->model = CCModelObj::loadObjModel(kBulletObj, ResourcePackage, true);
        if (bullet->model)
        {
            static_cast<CCModelObj *>(bullet->model)->setTexture(kBulletTexture, ResourcePackage, true, false);
        }
        bullet->setTransparent(true);
        // Blended, but hidden behind obstacles like everything else in the arena.
        bullet->readDepth = true;
        bullet->movementDirection.z = -1.0f;

        ObjectIndicator *glow = new ObjectIndicator(bullet, kBulletGlowTexture);
        glow->setScale(glowScale);
        glow->translate(0.0f, -owner->collisionBounds.y, 0.0f);

        float x = 0.0f;
        float z = 0.0f;
        // The offset was measured with the weapon facing forward, so its ground part is turned to
        // the aim; the height is unaffected by that turn.
        rotateGroundOffset(muzzleOffset.x, muzzleOffset.z, rotation, x, z);
        const CCVector3 &from = owner->position;
        bullet->setRotationY(rotation);
        bullet->setPosition(from.x + x, from.y + muzzleOffset.y, from.z + z);
        bullet->addToScene(scene);
        owner->addOwned(bullet);
    }

    muzzleFlashTimer = muzzleFlashSeconds;
    if (muzzleFlash)
    {
        muzzleFlash->shouldRender = true;
    }
    timeSinceShot = 0.0f;
}

void WeaponBase::setRotation(float degrees)
{
    // Turning the weapon object carries the flash (a child placed at the muzzle) round with the
    // aim; its own model is empty, the mounted part turns with the owner's aim part.
    setRotationY(degrees);
}

void WeaponBase::recharge(float amount)
{
    charge = clampFloat(charge + amount, 0.0f, maxCharge);
}

// Sets the capacity and fills it, discarding whatever had been spent.
void WeaponBase::setCharge(float value)
{
    maxCharge = value;
    charge = value;
}

bool WeaponBase::update(const CCFrameTime &time)
{
    const float delta = time.delta;
    CCObject::update(time);
    if (recoil.update(delta) && weaponModel)
    {
        // The recoil writes straight into the part's position through a pointer, so the matrix has
        // to be marked stale by hand.
        weaponModel->dirtyModelMatrix();
    }
    if (muzzleFlash && muzzleFlash->shouldRender)
    {
        // The exact comparison works because the countdown is clamped to 0. Hiding waits for the
        // update after that, so even a frame longer than the flash shows it: steps of 0.016 s take
        // 0.025 to 0.009, then 0, then hidden.
        if (muzzleFlashTimer == 0.0f)
        {
            muzzleFlash->shouldRender = false;
        }
        else
        {
            muzzleFlashTimer = std::max(0.0f, muzzleFlashTimer - delta);
            if (muzzleFlashModel)
            {
                muzzleFlashModel->rotateZ(kFlashSpin * delta);
            }
        }
    }
    timeSinceShot += delta;
    return true;
}
