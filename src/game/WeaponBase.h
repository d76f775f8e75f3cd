#pragma once

#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCVector3.h"
#include "scene/CCObject.h"

class CCModelBase;
class CCModelObj;
class CharacterPlayer;

// A character's gun: a charge that every shot spends and time refills, bullets, a short recoil
// kick of the model part it is mounted on and a muzzle flash. A child object of its character,
// which owns it. Lazy-referenced, so the end of a recoil kick finds out if the weapon is gone.
class WeaponBase : public CCObject, public virtual CCLazyCallback
{
public:
    static constexpr float recoilLegSeconds = 0.05125f;
    static constexpr float recoilKick = 1.0f;
    static constexpr float muzzleFlashSeconds = 0.025f;
    static constexpr float bulletLife = 10.0f;
    static constexpr float bulletSpeed = 200.0f;
    static constexpr float bulletSize = 5.0f;
    static constexpr float glowScale = 5.0f;

    explicit WeaponBase(CharacterPlayer *owner);
    ~WeaponBase() override;

    bool update(const CCFrameTime &time) override;

    // Mounts the weapon on a part of the owner's model and adds it to the owner's children.
    void mount(CCModelBase *mountedOn);
    // Fires one bullet heading rotation degrees; the caller checks canFire() and hasCharge().
    void shootWeapon(float rotation);
    // Turns the weapon (and with it the muzzle flash) to the aim, relative to the owner's body.
    void setRotation(float degrees);
    void recharge(float amount);
    void setCharge(float value);
    void setBulletTax(float value) { bulletTax = value; }

    bool canFire() const { return timeSinceShot > fireInterval; }
    bool hasCharge() const { return charge > bulletTax; }

    CharacterPlayer *owner;             // not owned
    CCModelBase *weaponModel = nullptr; // a part of the owner's model, not owned
    CCVector3 restPosition;
    CCInterpolatorV3<CCInterpolatorSin2Curve> recoil;
    CCObject *muzzleFlash = nullptr; // owned child object
    CCModelObj *muzzleFlashModel = nullptr;
    CCVector3 muzzleOffset; // in the owner's frame
    float fireInterval = 0.1f;
    float muzzleFlashTimer = 0.0f;
    float timeSinceShot = 0.0f;
    float maxCharge = 1.0f;
    float charge = 1.0f;
    float bulletTax = 0.05f;

private:
    void measureMuzzle();
    bool recoilFinished() const;
};
