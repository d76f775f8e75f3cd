#pragma once

#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCText.h"
#include "engine/CCVector3.h"
#include "game/CharacterBase.h"

#include <vector>

class CCModelBase;
class CCModelObj;
class CharacterUpdaterPlayer;
class CollideableIndicator;
class SceneGameDirevezod;
class WeaponBase;

// One fighter: a themed model (the theme subclasses load and lay out its parts), one or two
// weapons, an aim part that turns towards the target, a highlight ring and a shooting ring on
// the ground, and a controller that owns its health and decides where it walks and shoots. The
// same class serves the local player, remote players and computer opponents.
class CharacterPlayer : public CharacterBase
{
public:
    static constexpr float aimTolerance = 10.0f;  // degrees
    static constexpr float aimTurnSpeed = 720.0f; // degrees per second
    static constexpr float aimReturnSpeed = 360.0f;
    static constexpr float pairedShotGap = 0.05f;  // seconds between a pair's shots
    static constexpr float impactInterval = 0.25f; // seconds between impact effects
    // An impact is a flash where the bullet met the character: short, so a burst of hits shows
    // as a few flashes on the character and not as a column of sprites above it.
    static constexpr float impactLife = 0.5f;
    static constexpr float impactSize = 30.0f;

    explicit CharacterPlayer(const char *type);
    ~CharacterPlayer() override;

    void destruct() override;
    void refreshModelMatrix() override;
    bool update(const CCFrameTime &time) override;
    const char *getType() override;
    CCCollideable *requestCollisionWith(CCCollideable *other) override;
    CCCollideable *collisionResponse(CCCollideable *from, float x, float y, float z) override;
    // A hit from elsewhere than a bullet: the impact shows at the character's middle.
    int reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z) override;
    // A hit that knows where it met this character (a bullet does): the impact shows there.
    int takeHit(CCCollideable *attacker, float force, float damage, const CCVector3 &direction,
                const CCVector3 &impactPoint);
    void deactivate() override;
    void removeOwned(CCCollideable *collideable) override;

    // Takes ownership: the old controller is deleted, the new one runs every frame.
    virtual void setUpdater(CharacterUpdaterPlayer *controller);
    virtual void setHeadModel(const char *objFile, const char *textureFile);
    // Lays out and scales the loaded parts and sets the collision box.
    virtual void setupModel();
    // True when the aim part already points within 10 degrees of point.
    virtual bool aimAt(const CCVector3 &point);
    virtual void updateAim(float delta);
    // Aims, and fires every weapon that is ready.
    virtual void shootAt(const CCVector3 &point);
    // Loads the parts and weapons of this character's type (the factory calls it).
    virtual void loadCharacter();

    void attachToScene(SceneGameDirevezod *arena, const char *id);
    void setBodyModel(const char *objFile, const char *textureFile);
    // Replaces the weapon at index (if any); the weapon is a child of this character.
    WeaponBase *addWeapon(CCModelBase *mountedOn, int index);
    void setFireRate(float chargeRate, float bulletTax);
    float getTotalCharge() const;
    void rechargeWeapons(float amount);
    void stopShooting();
    // The two rings under the character, in the local player's colours or the others'.
    void addIndicators(bool localPlayer);
    // How far the highlight ring reaches from the character's centre over the floor.
    float ringRadius() const;

    // The character's id as the server knows it; "" for no character or no id.
    static const char *idOf(const CharacterPlayer *character);

    CCText userID;
    CCText type;
    CharacterUpdaterPlayer *updater = nullptr; // owned through the updater list
    SceneGameDirevezod *scene = nullptr;       // not owned
    bool aiming = false;
    CCModelBase *bodyModel = nullptr; // parts of the model tree, not owned
    CCModelBase *headModel = nullptr;
    CCModelBase *aimModel = nullptr;
    std::vector<WeaponBase *> weapons; // children of this object, which owns them
    float aimRotation = 0.0f;
    CollideableIndicator *highlightIndicator = nullptr; // scene objects owned by this character
    CollideableIndicator *shootingIndicator = nullptr;
    CCInterpolatorV3<CCInterpolatorSin2Curve> shootingIndicatorScale;
    float fireChargeRate = 0.1f;
    float lastImpactTime = 0.0f;

protected:
    // Loads a part as a child of parent; null when it is missing (optional parts are not even
    // looked for when their file does not exist).
    CCModelObj *loadPart(CCModelBase *parent, const char *objFile, const char *textureFile, bool optional);
    // The loaded part's bounding width, height and depth (1, 1, 1 for a missing part).
    static CCVector3 partSize(const CCModelBase *part);
    static CCVector3 partCentre(const CCModelBase *part);
    // The head above the body, towards its front (towards its back when headAtBack).
    void layoutHead(bool headAtBack);
    // The last step of every layout: uniform scale, collision box, standing at the origin.
    void finishLayout(float scale, float width, float height, float depth);
    // Two weapons fire alternately with half the charge each.
    void pairWeapons();

private:
    void setShootingRing(float target, float duration);
    void moveIndicators();
    void spawnImpact(const CCVector3 &at);
    void releaseIndicators();
};
