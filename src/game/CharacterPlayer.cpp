/*
 * Runs an arena fighter from assembly to removal. Its parts are loaded, then laid out and scaled
 * to fit a collision box, weapons are mounted, and the character joins a scene under an id. Aiming
 * only records a world heading; the turn itself happens in the per-frame update, which also
 * animates the floor rings and recharges the weapons. Hits and bumps are passed on to the
 * controller, and a character without one ignores hits. The shooting ring's interpolator writes
 * straight into that ring's scale, so it is detached before the ring is let go.
 */
#include "game/CharacterPlayer.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCFrameTime.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableIndicator.h"
#include "game/CollideableParticle.h"
#include "game/GameGeometry.h"
#include "game/ModelBounds.h"
#include "game/PickupBase.h"
#include "game/SceneGameDirevezod.h"
#include "game/WeaponBase.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCFarLevelSpans.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"
#include "rendering/CCPrimitiveSquare.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
const char *const kHighlightTexture = "Resources/common/fx/fx_character_highlight_texture.png";
const char *const kShootingTexture = "Resources/common/fx/fx_character_shooting_texture.png";
const char *const kImpactTexture = "Resources/common/fx/fx_impact_texture.png";

constexpr float kFarBelowPixels = CCFarLevelSpans::kCharacterPart;
constexpr float kHighlightScale = 2.0f;
constexpr float kHighlightSpin = -180.0f; // degrees per second
constexpr float kShootingSpin = 720.0f;
// Both ring scales are relative to the character's width, so a fully grown shooting ring reaches
// twice as far as the highlight ring.
constexpr float kRingGrowScale = 4.0f;
constexpr float kRingGrowSeconds = 0.5f;
constexpr float kRingShrinkSeconds = 2.0f;
// Just above the floor, so the rings never fight with it for depth.
constexpr float kRingHeight = 0.1f;

const CCColour kLocalHighlight{0.35f, 0.5f, 0.75f, 1.0f};
const CCColour kOtherHighlight{0.75f, 0.25f, 0.25f, 0.5f};
const CCColour kOtherShooting{1.0f, 0.75f, 0.25f, 0.9f};
} // namespace

CharacterPlayer::CharacterPlayer(const char *type) : type(type ? type : "")
{
    model = new CCModelBase();
    model->setColour(CCColour{});
    // The whole model turns to aim until another part is chosen as the aim part.
    aimModel = model;
}

CharacterPlayer::~CharacterPlayer() = default;

void CharacterPlayer::destruct()
{
    // The controller is deleted with the updaters; it must not reach back into this character.
    if (updater)
    {
        updater->character = nullptr;
        updater = nullptr;
    }
    // Detached before the base class tears down, since the interpolator still points at the ring's
    // scale.
    shootingIndicatorScale.setup(nullptr, CCVector3{}, true);
    CharacterBase::destruct();
    // The list only borrows its pointers: the weapons are children of this character, so they are
    // not deleted here.
    weapons.clear();
    bodyModel = headModel = aimModel = nullptr;
}

void CharacterPlayer::deactivate()
{
    // The rings are separate scene objects and would stay on the floor if the character left
    // without them.
    releaseIndicators();
    if (scene)
    {
        scene->characterGone(this);
    }
    CharacterBase::deactivate();
}

void CharacterPlayer::releaseIndicators()
{
    shootingIndicatorScale.setup(nullptr, CCVector3{}, true);
    for (CollideableIndicator **ring : {&highlightIndicator, &shootingIndicator})
    {
        // The member is cleared before deletion is requested, so a later removeOwned for the same
        // ring finds no match here. A ring already marked for deletion is not marked twice.
        CollideableIndicator *indicator = *ring;
        *ring = nullptr;
        if (indicator && indicator->deleteMe == 0)
        {
            indicator->deleteLater();
        }
    }
}

// Forgets a ring that is removed from outside, so that update and moveIndicators do not touch a
// dead object. After the base call the argument is only compared, never dereferenced.
void CharacterPlayer::removeOwned(CCCollideable *collideable)
{
    CharacterBase::removeOwned(collideable);
    if (collideable == highlightIndicator)
    {
        highlightIndicator = nullptr;
    }
    if (collideable == shootingIndicator)
    {
        shootingIndicatorScale.setup(nullptr, CCVector3{}, true);
        shootingIndicator = nullptr;
    }
}

void CharacterPlayer::refreshModelMatrix()
{
    // Read before the base call, so the rings follow whenever a rebuild was due, whatever the base
    // call leaves in the flag.
    const bool rebuilt = updateModelMatrix;
    CharacterBase::refreshModelMatrix();
    if (rebuilt)
    {
        moveIndicators();
    }
}

void CharacterPlayer::moveIndicators()
{
    for (CollideableIndicator *indicator : {highlightIndicator, shootingIndicator})
    {
        if (indicator)
        {
            // Only x and z follow the character; each ring keeps its own height just above the
            // floor.
            indicator->setPosition(position.x, indicator->position.y, position.z);
        }
    }
}

bool CharacterPlayer::update(const CCFrameTime &time)
{
    const float delta = time.delta;
    // Aiming comes first, so the aim part and the weapons have this frame's angle before the base
    // update runs.
    updateAim(delta);
    if (updateModelMatrix)
    {
        moveIndicators();
    }
    if (highlightIndicator)
    {
        highlightIndicator->rotateY(kHighlightSpin * delta);
    }
    if (shootingIndicator)
    {
        if (shootingIndicatorScale.update(delta))
        {
            // The interpolator changes the scale vector directly, without a setter, so the matrix
            // has to be marked stale by hand.
            shootingIndicator->dirtyModelMatrix();
        }
        // A ring shrunk to nothing is not visible, so it is not turned.
        if (shootingIndicator->scale && shootingIndicator->scale->x > 0.0f)
        {
            shootingIndicator->rotateY(kShootingSpin * delta);
        }
    }

    bool recharged = false;
    for (WeaponBase *weapon : weapons)
    {
        if (weapon->canFire() && weapon->charge < weapon->maxCharge)
        {
            // The rate is per second: at the default 0.1, a frame of 0.02 s offers each weapon
            // 0.002. Weapons that cannot fire yet or are full are passed over.
            weapon->recharge(delta * fireChargeRate);
            recharged = true;
        }
    }
    if (recharged && scene)
    {
        // Told once per frame, however many weapons gained charge.
        scene->characterRecharged(this);
    }
    return CharacterBase::update(time);
}

const char *CharacterPlayer::getType()
{
    return type.cString();
}

// Asks the other object whether it blocks, and returns what stops the move or null to walk on. A
// pickup is collected without reaching the controller's collided; any other blocker is reported
// there, even one of type "health" that is not a PickupBase.
CCCollideable *CharacterPlayer::requestCollisionWith(CCCollideable *other)
{
    CCCollideable *blocker = other->collisionResponse(this, velocity.x, velocity.y, velocity.z);
    if (!blocker)
    {
        return nullptr;
    }
    const char *blockerType = blocker->getType();
    if (blockerType && std::strcmp(blockerType, "health") == 0)
    {
        // Characters walk through health packs and collect them.
        if (PickupBase *pickup = dynamic_cast<PickupBase *>(blocker))
        {
            if (scene)
            {
                scene->pickupCollected(this, pickup);
            }
            return nullptr;
        }
    }
    if (updater)
    {
        updater->collided();
    }
    return blocker;
}

// A character blocks whatever runs into it, and its controller hears of the bump just as when it
// walks into something itself.
CCCollideable *CharacterPlayer::collisionResponse(CCCollideable *from, float x, float y, float z)
{
    if (updater)
    {
        updater->collided();
    }
    return this;
}

int CharacterPlayer::reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z)
{
    return takeHit(attacker, force, damage, CCVector3{x, y, z}, position);
}

int CharacterPlayer::takeHit(CCCollideable *attacker, float force, float damage, const CCVector3 &direction,
                             const CCVector3 &impactPoint)
{
    // A character being deleted or without a controller has nothing to take the damage, so the hit
    // leaves no effect either.
    if (deleteMe > 0 || !updater)
    {
        return 0;
    }
    const float now = gEngine ? gEngine->time.lifetime : 0.0f;
    // Limits only the flash, not the damage. Hits at 1.0, 1.1, 1.2 and 1.3 s all reach the
    // controller, but only the first and last show, as 1.3 - 1.0 exceeds 0.25.
    if (now - lastImpactTime > impactInterval)
    {
        lastImpactTime = now;
        spawnImpact(impactPoint);
    }
    updater->reportAttack(attacker, force, damage, direction.x, direction.y, direction.z);
    return 0;
}

void CharacterPlayer::spawnImpact(const CCVector3 &at)
{
    if (!inScene)
    {
        return;
    }
    CollideableParticle *particle = new CollideableParticle(impactLife);
    particle->model = new CCModelBase();
    particle->model->setColour(CCColour{});
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
    square->setupZFacing(1.0f, 1.0f);
    square->setTexture(kImpactTexture, ResourcePackage, true, true, false);
    particle->model->addPrimitive(square);
    particle->model->setScale(impactSize);
    particle->setPosition(at.x, at.y, at.z);
    // Facing the arena camera.
    if (scene && scene->camera)
    {
        particle->setRotationY(scene->camera->rotation.y);
    }
    particle->addToScene(inScene);
    addOwned(particle);
}

// Replaces the controller; null leaves the character without one. The new controller must not be
// the current one, which is deleted before the new one is stored.
void CharacterPlayer::setUpdater(CharacterUpdaterPlayer *controller)
{
    if (updater)
    {
        CharacterUpdaterPlayer *old = updater;
        // Cleared first, so that code running during the teardown finds no controller instead of a
        // half-destroyed one.
        updater = nullptr;
        removeUpdater(old);
        old->destruct();
        delete old;
    }
    updater = controller;
    if (controller)
    {
        controller->character = this;
        addUpdater(controller);
    }
}

// A null parent hangs the part under the root model. The result may be null even for a part that
// is not optional, so callers have to cope with a missing part.
CCModelObj *CharacterPlayer::loadPart(CCModelBase *parent, const char *objFile, const char *textureFile, bool optional)
{
    if (optional && !CCFileManager::doesFileExist(objFile, ResourcePackage))
    {
        return nullptr;
    }
    CCModelObj *part = CCModelObj::loadObjModel(objFile, ResourcePackage, false);
    if (!part)
    {
        return nullptr;
    }
    part->addFarLevel(objFile, ResourcePackage, kFarBelowPixels);
    part->setTexture(textureFile, ResourcePackage, true, false);
    (parent ? parent : model)->addModel(part);
    return part;
}

void CharacterPlayer::setBodyModel(const char *objFile, const char *textureFile)
{
    bodyModel = loadPart(model, objFile, textureFile, false);
}

void CharacterPlayer::setHeadModel(const char *objFile, const char *textureFile)
{
    headModel = loadPart(model, objFile, textureFile, false);
}

CCVector3 CharacterPlayer::partSize(const CCModelBase *part)
{
    const CCModelObj *obj = dynamic_cast<const CCModelObj *>(part);
    if (!obj || !obj->primitive)
    {
        // Ones instead of zeros keep the layout's divisions by a part's size valid.
        return CCVector3{1.0f, 1.0f, 1.0f};
    }
    return obj->primitive->size;
}

CCVector3 CharacterPlayer::partCentre(const CCModelBase *part)
{
    const CCModelObj *obj = dynamic_cast<const CCModelObj *>(part);
    if (!obj || !obj->primitive)
    {
        return CCVector3{};
    }
    return obj->primitive->getOrigin();
}

// Stacks the head on the body so that the pair stays centred on the origin, given parts modelled
// round their own centres. With a body 10 high and a head 4 high, the body moves down 2 and spans
// -7 to 3, and the head at 5 spans 3 to 7.
void CharacterPlayer::layoutHead(bool headAtBack)
{
    if (!headModel || !bodyModel)
    {
        return;
    }
    const CCVector3 body = partSize(bodyModel);
    const CCVector3 head = partSize(headModel);
    bodyModel->translate(0.0f, -head.y * 0.5f, 0.0f);
    if (headAtBack)
    {
        headModel->setPosition(0.0f, body.y * 0.5f, body.z * 0.5f);
    }
    else
    {
        // The front is towards negative z; this sets the head's front face level with the body's.
        headModel->setPosition(0.0f, body.y * 0.5f, -body.z * 0.5f + head.z * 0.5f);
    }
}

void CharacterPlayer::finishLayout(float scale, float width, float height, float depth)
{
    // The scale has to be set before the bounds are measured, because they are compared with a
    // height that is already scaled.
    model->setScale(scale);
    // What is drawn must be hit: a part reaching above or below the box (the tank's turret sits
    // on a hull-high box) makes the box as tall as the drawing, and the drawing is moved to
    // stand on the box's floor. Bullets fly level at their muzzle's height, so this also keeps
    // every muzzle inside every target's height.
    CCVector3 low;
    CCVector3 high;
    if (drawnBounds(model, low, high) && high.y - low.y > height)
    {
        height = high.y - low.y;
        // For a box 10 high and a drawing from -5 to 9, the height becomes 14 and the shift -7 + 5
        // = -2, so the drawing spans -7 to 7, exactly the box.
        model->translate(0.0f, -height * 0.5f - low.y, 0.0f);
    }
    setCollisionSize(width, height, depth);
    // Uses the bounds that follow from the collision size, so the size must be set first.
    setPosition(0.0f, collisionBounds.y, 0.0f);
    setRotationY(180.0f);
}

void CharacterPlayer::setupModel()
{
    const CCVector3 body = partSize(bodyModel);
    float height = body.y;
    if (headModel)
    {
        layoutHead(false);
        height += partSize(headModel).y;
    }
    // Body and head together become 15 units high. A body 8 wide with a total height of 20 gives a
    // scale of 0.75 and a box 6 wide, 15 high and 6 deep; the depth repeats the width, so the
    // footprint is square.
    const float scale = height > 0.0f ? 15.0f / height : 1.0f;
    finishLayout(scale, body.x * scale, height * scale, body.x * scale);
}

// Loads nothing itself: it lays out the parts already set through setBodyModel and setHeadModel.
void CharacterPlayer::loadCharacter()
{
    setupModel();
}

// Changes only the weapons present now, so it belongs after the last addWeapon.
void CharacterPlayer::pairWeapons()
{
    if (weapons.size() < 2)
    {
        return;
    }
    for (WeaponBase *weapon : weapons)
    {
        weapon->fireInterval = 0.2f;
        weapon->setCharge(0.5f);
    }
}

void CharacterPlayer::attachToScene(SceneGameDirevezod *arena, const char *id)
{
    // Scene and id are stored before joining, so they are in place for anything that happens while
    // the character is added.
    scene = arena;
    userID.set(id ? id : "");
    if (arena)
    {
        addToScene(arena);
    }
}

// A negative index counts as 0, and one past the end appends: index 5 with one weapon puts the new
// one at 1. A replacement takes the old weapon's slot, which matters because shootAt fires in list
// order.
WeaponBase *CharacterPlayer::addWeapon(CCModelBase *mountedOn, int index)
{
    if (index < 0)
    {
        index = 0;
    }
    if (index < static_cast<int>(weapons.size()))
    {
        WeaponBase *old = weapons[static_cast<size_t>(index)];
        weapons.erase(weapons.begin() + index);
        removeChild(old);
        old->destruct();
        delete old;
    }
    WeaponBase *weapon = new WeaponBase(this);
    weapon->mount(mountedOn);
    const size_t at = std::min(static_cast<size_t>(index), weapons.size());
    weapons.insert(weapons.begin() + static_cast<std::ptrdiff_t>(at), weapon);
    return weapon;
}

// The charge rate is kept by the character, but the bullet tax goes only to the weapons present
// now, so call this after adding them.
void CharacterPlayer::setFireRate(float chargeRate, float bulletTax)
{
    fireChargeRate = chargeRate;
    for (WeaponBase *weapon : weapons)
    {
        weapon->setBulletTax(bulletTax);
    }
}

float CharacterPlayer::getTotalCharge() const
{
    float total = 0.0f;
    for (const WeaponBase *weapon : weapons)
    {
        total += weapon->charge;
    }
    return total;
}

// Offers the full amount to each weapon rather than sharing it out, and unlike update does not ask
// whether the weapon can fire.
void CharacterPlayer::rechargeWeapons(float amount)
{
    for (WeaponBase *weapon : weapons)
    {
        weapon->recharge(amount);
    }
}

bool CharacterPlayer::aimAt(const CCVector3 &point)
{
    aiming = true;
    aimRotation = headingTo(position, point);
    // The heading is in world terms but the aim part turns relative to the character. With a
    // heading of 200 and the character at 180, the part should stand at 20; at 12 it is 8 degrees
    // off, which counts as aimed.
    const float relative = wrapAngle(aimRotation - rotation.y);
    return aimModel && angleDistance(aimModel->rotation.y, relative) < aimTolerance;
}

void CharacterPlayer::updateAim(float delta)
{
    if (!aimModel)
    {
        return;
    }
    // When not aiming, the part returns to 0, straight ahead of the character, at half the speed:
    // 7.2 degrees in a 0.02 s frame instead of 14.4.
    const float target = aiming ? wrapAngle(aimRotation - rotation.y) : 0.0f;
    const float step = (aiming ? aimTurnSpeed : aimReturnSpeed) * delta;
    float rotationY = aimModel->rotation.y;
    if (!rotateTowardAngle(rotationY, target, step))
    {
        return;
    }
    aimModel->rotation.y = rotationY;
    // The angle was written directly, so the matrix must be marked stale, and the weapons need the
    // same angle to stay in line with the part.
    aimModel->dirtyModelMatrix();
    for (WeaponBase *weapon : weapons)
    {
        weapon->setRotation(rotationY);
    }
}

// Meant to be called repeatedly while the trigger is held: early calls may only start the turn,
// and shots begin once the aim part is within tolerance.
void CharacterPlayer::shootAt(const CCVector3 &point)
{
    const bool aimed = aimAt(point);
    bool hadCharge = false;
    if (aimed && !weapons.empty())
    {
        for (size_t i = 0; i < weapons.size(); ++i)
        {
            // A pair fires alternately: the second waits for the first's shot to be 0.05 s old.
            if (i > 0 && weapons[i - 1]->timeSinceShot < pairedShotGap)
            {
                setShootingRing(kRingGrowScale, kRingGrowSeconds);
                return;
            }
            WeaponBase *weapon = weapons[i];
            if (weapon->hasCharge())
            {
                // Counted before canFire, so the ring keeps growing while a charged weapon waits
                // between shots.
                hadCharge = true;
                if (weapon->canFire())
                {
                    // The shot takes the exact heading to the point, not the aim part's angle,
                    // which may still be almost 10 degrees off.
                    weapon->shootWeapon(aimRotation);
                    if (scene)
                    {
                        scene->characterFired(this);
                    }
                }
            }
        }
    }
    if (!aimed || !hadCharge)
    {
        setShootingRing(0.0f, kRingShrinkSeconds);
    }
    else
    {
        setShootingRing(kRingGrowScale, kRingGrowSeconds);
    }
}

void CharacterPlayer::stopShooting()
{
    setShootingRing(0.0f, kRingShrinkSeconds);
    // From the next update on, updateAim turns the aim part back to the front.
    aiming = false;
    aimRotation = 0.0f;
}

void CharacterPlayer::setShootingRing(float target, float duration)
{
    // The local player has no shooting ring, so there is nothing to animate.
    if (!shootingIndicator)
    {
        return;
    }
    if (!shootingIndicator->scale)
    {
        shootingIndicator->setScale(0.0f);
    }
    const CCVector3 targetScale{target, target, target};
    // An interpolation already heading for this target is left alone; restarting it on each
    // shootAt call would keep the ring from getting along its curve.
    if (shootingIndicatorScale.equals(shootingIndicator->scale, targetScale))
    {
        return;
    }
    shootingIndicatorScale.deleteCallbacks();
    shootingIndicatorScale.setDuration(duration);
    shootingIndicatorScale.setup(shootingIndicator->scale, targetScale);
}

void CharacterPlayer::addIndicators(bool localPlayer)
{
    // Drops earlier rings first, so calling this again replaces them instead of leaving a second
    // set.
    releaseIndicators();
    highlightIndicator = new CollideableIndicator(this, kHighlightTexture);
    highlightIndicator->setColour(localPlayer ? kLocalHighlight : kOtherHighlight);
    highlightIndicator->setScale(kHighlightScale);
    highlightIndicator->setPosition(position.x, kRingHeight, position.z);

    // The local player's shots are marked on their target (the arena's target ring), so a ring
    // growing round the player itself would only hide it.
    if (localPlayer)
    {
        return;
    }
    shootingIndicator = new CollideableIndicator(this, kShootingTexture);
    shootingIndicator->setColour(kOtherShooting);
    // Starts at nothing, so the ring stays hidden until setShootingRing makes it grow.
    shootingIndicator->setScale(0.0f);
    shootingIndicator->setPosition(position.x, kRingHeight, position.z);
}

// Half the side of the scaled square: a character 6 wide gets 6 * 2 * 0.5 = 6.
float CharacterPlayer::ringRadius() const
{
    // The ring is a unit square scaled to the character's width, then by its own scale.
    return collisionSize.width * kHighlightScale * 0.5f;
}

const char *CharacterPlayer::idOf(const CharacterPlayer *character)
{
    return character ? character->userID.cString() : "";
}
