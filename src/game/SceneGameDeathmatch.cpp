/*
 * Runs a duel as a state machine of waiting, introduction, fight and a won or lost ending.
 * updateScene() advances phaseTime and steps the phase, while updateCamera() picks its view from
 * the same two values, so both rely on setPhase() to restart the clock. The introduction passes
 * into the fight by itself, and the endings begin with matchWon() or matchLost(). An empty gameID
 * means practice, where hits on the enemy are settled here; otherwise hits on the local player are
 * reported to the server.
 */
#include "game/SceneGameDeathmatch.h"

#include "engine/CCFrameTime.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameFlowInterface.h"
#include "game/GameGeometry.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "rendering/CCCameraAppUI.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCloseUpDistance = 60.0f;
constexpr float kCloseUpTurn = 90.0f; // degrees per second
constexpr float kLoneDistance = 120.0f;
constexpr float kFightMinDistance = 100.0f;
// Far enough for two fighters in opposite corners of the largest arenas.
constexpr float kFightMaxDistance = 900.0f;
constexpr float kHudBottomBand = 0.17f; // of the view's width
constexpr float kHudTopBand = 0.075f;
constexpr float kFreeEdgeMargin = 0.02f;
constexpr float kFreeSideMargin = 0.04f; // of the view's width

constexpr float kIntroStep = 0.01f;
// Points round each fighter's ring that the camera keeps in view.
constexpr int kRingPoints = 8;
constexpr float kPi = 3.14159265f;
} // namespace

SceneGameDeathmatch::SceneGameDeathmatch(const char *gameID, float arenaSize)
    : SceneGameDirevezod(gameID, "1vs1", arenaSize)
{
}

// Phase changes go through here because the thresholds in the steps and cameras count from zero.
// Assigning phase alone would leave them running on the previous phase's time.
void SceneGameDeathmatch::setPhase(int newPhase)
{
    phase = newPhase;
    phaseTime = 0.0f;
    introStepTaken = false;
}

void SceneGameDeathmatch::startIntroduction()
{
    // A repeated call during the introduction is ignored, so the show does not start over.
    if (phase != PhaseIntroduction)
    {
        setPhase(PhaseIntroduction);
        // Forgets the last versus panel, so the first close-up announces its fighter again.
        versusShown = VersusNone;
    }
}

void SceneGameDeathmatch::setMatchTimer(float seconds)
{
    matchTimer = seconds;
    if (hud)
    {
        hud->setTimer(seconds);
    }
}

void SceneGameDeathmatch::matchWon()
{
    // Repeated calls must not restart phaseTime, or the ending would be put off each time.
    if (phase != PhaseWon)
    {
        setPhase(PhaseWon);
        if (hud)
        {
            hud->win();
        }
    }
}

void SceneGameDeathmatch::matchLost()
{
    if (phase != PhaseLost)
    {
        setPhase(PhaseLost);
        if (hud)
        {
            hud->lose();
        }
    }
}

bool SceneGameDeathmatch::isFighting()
{
    return phase == PhaseFight;
}

CharacterPlayer *SceneGameDeathmatch::firstEnemy()
{
    return enemies.first();
}

bool SceneGameDeathmatch::updateScene(const CCFrameTime *time)
{
    // Advanced before the step, so the thresholds tested there already include this frame.
    phaseTime += time->delta;
    phaseStep(time->delta);
    return SceneGameDirevezod::updateScene(time);
}

void SceneGameDeathmatch::phaseStep(float delta)
{
    // The timer only counts down; the server decides what its end means. Practice has no
    // server and ends only with the computer's defeat, so it shows no time running out.
    if (phase <= PhaseFight && matchTimer > 0.0f && !gameID.isEmpty())
    {
        // The test above relies on the order of the enum: phases 0 to 2 count down, while the
        // endings, 3 and 4, leave the timer as it stood. Clamping keeps a last step from going
        // below zero: 0.01 seconds left and a delta of 0.016 give 0.
        matchTimer = std::fmax(0.0f, matchTimer - delta);
        if (hud)
        {
            hud->setTimer(matchTimer);
        }
    }

    CharacterPlayer *enemy = firstEnemy();
    // The first 5 seconds belong to the camera alone, the fighters act from there up to 7, and the
    // first frame at 7 or later starts the fight. A long frame that jumps from 4.9 to 7.1 skips
    // the show but still starts it.
    if (phase == PhaseIntroduction && phaseTime > introShowSeconds)
    {
        if (phaseTime < introSeconds)
        {
            introductionStep(enemy);
        }
        else
        {
            startFight();
        }
    }
    else if (phase == PhaseWon || phase == PhaseLost)
    {
        endingStep(enemy);
    }
}

void SceneGameDeathmatch::introductionStep(CharacterPlayer *enemy)
{
    CharacterPlayer *fighters[2] = {localPlayer, enemy};
    for (CharacterPlayer *fighter : fighters)
    {
        // Either fighter may be missing; the other still performs.
        if (!fighter || !fighter->updater)
        {
            continue;
        }
        const CCVector3 &p = fighter->position;
        if (!introStepTaken)
        {
            // A step towards the middle turns each fighter to face it.
            const float towardsMiddle = p.x > 0.0f ? -kIntroStep : kIntroStep;
            fighter->updater->gotoLocation(CCVector3{p.x + towardsMiddle, p.y, p.z + kIntroStep});
        }
        else
        {
            // Firing for show, without spending the charge.
            fighter->updater->shootAtPoint(CCVector3{p.x, 0.0f, p.z + kIntroStep}, nullptr);
            fighter->rechargeWeapons(1.0f);
        }
    }
    // Set after the loop, so both fighters take their step in the same frame and shoot in the
    // following ones. A fighter who turns up later only shoots.
    introStepTaken = true;
}

void SceneGameDeathmatch::startFight()
{
    if (hud)
    {
        hud->fight();
    }
    // From here taps are let through, hits count and isFighting() is true, since all three test
    // for this phase.
    setPhase(PhaseFight);
    if (localPlayer)
    {
        // Everyone starts the fight with a full charge, whatever the shots of the introduction
        // left.
        localPlayer->rechargeWeapons(1.0f);
    }
    for (int i = 0; i < enemies.count(); ++i)
    {
        CharacterPlayer *other = enemies.get(i);
        other->rechargeWeapons(1.0f);
        if (other->updater)
        {
            other->updater->active = true;
        }
    }
}

void SceneGameDeathmatch::endingStep(CharacterPlayer *enemy)
{
    // The winner keeps shooting.
    if (phase == PhaseWon && localPlayer && localPlayer->updater && enemy)
    {
        localPlayer->updater->shootAt(enemy);
    }
    else if (phase == PhaseLost && enemy && enemy->updater && localPlayer)
    {
        enemy->updater->shootAt(localPlayer);
    }
    // phaseTime stays past the limit in later frames, so ended is what keeps endGame() to one
    // call. It is set even when there is no game flow, and setPhase() does not clear it.
    if (phaseTime >= endingSeconds && !ended)
    {
        ended = true;
        if (gGameFlow)
        {
            gGameFlow->endGame();
        }
    }
}

float SceneGameDeathmatch::fittingDistance()
{
    CharacterPlayer *enemy = firstEnemy();
    if (!camera || !localPlayer || !enemy || camera->widthPerUnit <= 0.0f)
    {
        // Nothing can be fitted without both fighters and a positive widthPerUnit, so the distance
        // the camera already aims for is kept, or the default when there is no camera.
        return camera ? camera->targetOffset.z : cameraDistance;
    }
    // Fighters 80 apart ask for a view 160 wide. If they stand opposite each other about the
    // middle, each is 40 from the centre with another 40 to spare at the side.
    return camera->distanceForWidth(2.0f * groundDistance(localPlayer->position, enemy->position));
}

bool SceneGameDeathmatch::updateCamera(const CCFrameTime *time)
{
    if (!camera)
    {
        return false;
    }
    const float delta = time->delta;
    CharacterPlayer *enemy = firstEnemy();
    switch (phase)
    {
    case PhaseIntroduction:
        introductionCamera(enemy, delta);
        break;
    case PhaseFight:
        if (localPlayer && !enemy)
        {
            camera->targetLookAt = CCVector3{localPlayer->position.x, 0.0f, localPlayer->position.z};
            camera->targetOffset.z = kLoneDistance;
        }
        else if (localPlayer && enemy)
        {
            frameFighters(localPlayer, enemy);
        }
        camera->updating = true;
        break;
    case PhaseWon:
    case PhaseLost: {
        // At 90 degrees per second the 5 seconds of the ending make 450 degrees, one and a quarter
        // turns.
        camera->rotateY(kCloseUpTurn * delta);
        camera->targetOffset.z = kCloseUpDistance;
        // From 2 up to 3.5 seconds the view goes to the enemy, if there is one, and then returns
        // to the local player. With no subject at all the last target stays.
        CharacterPlayer *subject = (phaseTime >= 2.0f && phaseTime < 3.5f && enemy) ? enemy : localPlayer;
        if (subject)
        {
            camera->targetLookAt = CCVector3{subject->position.x, 0.0f, subject->position.z};
        }
        camera->updating = true;
        break;
    }
    default:
        followLocalPlayer();
        break;
    }
    return stepCamera(delta);
}

void SceneGameDeathmatch::introductionCamera(CharacterPlayer *enemy, float delta)
{
    // The introduction cuts between its views, so it uses the camera's setters directly; the other
    // phases write targetLookAt and targetOffset and leave the movement to stepCamera().
    auto snap = [this](float x, float z, float distance) {
        camera->setLookAt(CCVector3{x, 0.0f, z});
        camera->setOffset(CCVector3{0.0f, 0.0f, distance});
    };
    if (phaseTime < 1.0f)
    {
        snap(0.0f, 0.0f, fittingDistance());
    }
    else if (phaseTime < 3.0f && enemy)
    {
        // This branch runs every frame of the close-up. Comparing with versusShown tells the game
        // flow only when the panel changes.
        if (versusShown != VersusOpponent && gGameFlow)
        {
            gGameFlow->showVersusOpponent(enemy);
        }
        versusShown = VersusOpponent;
        snap(enemy->position.x, enemy->position.z, kCloseUpDistance);
        camera->rotateY(kCloseUpTurn * delta);
    }
    else if (phaseTime < introShowSeconds && localPlayer)
    {
        // Without an enemy the branch above is passed over, so the local player's close-up lasts
        // from 1 to 5 seconds instead of from 3 to 5.
        if (versusShown != VersusPlayer && gGameFlow)
        {
            gGameFlow->showVersusPlayer(localPlayer);
        }
        versusShown = VersusPlayer;
        snap(localPlayer->position.x, localPlayer->position.z, kCloseUpDistance);
        camera->rotateY(kCloseUpTurn * delta);
    }
    else if (phaseTime >= introShowSeconds)
    {
        if (versusShown != VersusHidden && gGameFlow)
        {
            gGameFlow->hideVersus();
        }
        versusShown = VersusHidden;
        snap(0.0f, 0.0f, fittingDistance());
        // Undoes the turning of the close-ups. frameFighters() reads the camera's yaw, so a
        // leftover angle would carry into the fight.
        camera->setRotationY(0.0f);
    }
}

CameraFraming::Area SceneGameDeathmatch::hudFreeArea() const
{
    // The HUD's tiles are sized by the view's width: the player rows (picture under flag) stand
    // about 0.17 of it high at the bottom, the back button 0.075 of it at the top. In fractions
    // of the height that grows with the aspect.
    const float aspect = camera ? camera->frustumAspect : 1.0f;
    CameraFraming::Area area;
    area.left = kFreeSideMargin;
    area.right = 1.0f - kFreeSideMargin;
    area.top = std::min(0.4f, (kHudTopBand + kFreeEdgeMargin) * aspect);
    // The cap on top and the minimum here keep at least a fifth of the height free in wide
    // windows. An aspect of 2 gives 0.19 to 0.62; an aspect of 5 would give 0.475 to 0.05, and the
    // limits turn that into 0.4 to 0.6.
    area.bottom = std::max(area.top + 0.2f, 1.0f - (kHudBottomBand + kFreeEdgeMargin) * aspect);
    return area;
}

void SceneGameDeathmatch::frameFighters(CharacterPlayer *player, CharacterPlayer *enemy)
{
    // Both fighters, heads and the rings round their feet, inside the part of the view the HUD
    // leaves free, centred there, from the least distance that holds them (but not nearer than
    // the usual view). In a narrow window the rings are what reaches the sides first.
    CCVector3 points[2 * (kRingPoints + 1)];
    // Ends at 18, nine points for each fighter: one at the head and eight on the ring. The array's
    // size must change along with the points added below.
    int count = 0;
    for (const CharacterPlayer *fighter : {player, enemy})
    {
        const CCVector3 &at = fighter->position;
        const float ring = fighter->ringRadius();
        // Doubling treats collisionBounds as half sizes, so this point lies at the fighter's full
        // height.
        points[count++] = CCVector3{at.x, fighter->collisionBounds.y * 2.0f, at.z};
        for (int i = 0; i < kRingPoints; ++i)
        {
            // Eight steps of 45 degrees: i = 2 is a quarter turn, which puts the point one ring
            // radius along z.
            const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(kRingPoints);
            points[count++] = CCVector3{at.x + ring * std::cos(angle), 0.0f, at.z + ring * std::sin(angle)};
        }
    }
    CameraFraming framing;
    framing.tilt = camera->rotation.x;
    framing.yaw = camera->rotation.y;
    framing.fov = camera->fov;
    framing.aspect = camera->frustumAspect;
    CCVector3 lookAt;
    float distance = kFightMinDistance;
    framing.frame(points, count, hudFreeArea(), std::min(halfWidth, halfDepth), kFightMinDistance, kFightMaxDistance,
                  lookAt, distance);
    // Only the targets are set. stepCamera() still clamps the look-at point to the playable area
    // before it moves the camera.
    camera->targetLookAt = lookAt;
    camera->targetOffset.z = distance;
}

bool SceneGameDeathmatch::touchAllowed(CCScreenTouch &touch)
{
    return phase == PhaseFight && SceneGameDirevezod::touchAllowed(touch);
}

void SceneGameDeathmatch::addLocalPlayer(CharacterPlayer *character)
{
    SceneGameDirevezod::addLocalPlayer(character);
    if (character && hud)
    {
        // Row 0 is the local player's and row 1 the enemy's; characterAttacked() writes health to
        // the same rows.
        hud->showPlayer(0, CharacterPlayer::idOf(character));
        characterRecharged(character);
    }
}

void SceneGameDeathmatch::addEnemy(CharacterPlayer *character)
{
    SceneGameDirevezod::addEnemy(character);
    if (character && hud)
    {
        hud->showPlayer(1, CharacterPlayer::idOf(character));
        characterRecharged(character);
    }
}

void SceneGameDeathmatch::characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float)
{
    // Shots fired for show in the introduction, or by the winner in the ending, must not count as
    // hits.
    if (phase != PhaseFight || !victim)
    {
        return;
    }
    if (!gameID.isEmpty())
    {
        // Online the server owns health: report hits on the local player, show the rest.
        if (victim == localPlayer)
        {
            if (hud)
            {
                hud->setHealth(0, healthRatio(victim));
            }
            // The cast gives null for an attacker that is not a player character, and then nothing
            // is reported. Hits on the enemy are not sent from here either; only the local
            // player's own are.
            CharacterPlayer *shooter = dynamic_cast<CharacterPlayer *>(attacker);
            if (shooter && enemies.contains(shooter) && gGameServerLink)
            {
                gGameServerLink->sendAttackDamage(CharacterPlayer::idOf(localPlayer), CharacterPlayer::idOf(shooter),
                                                  1);
            }
        }
        else if (enemies.contains(victim) && hud)
        {
            // Not a real ratio: online this side does not work out the enemy's health.
            hud->setHealth(1, -1.0f);
        }
        return;
    }
    // Practice: the computer's health decides; the player cannot lose.
    if (!enemies.contains(victim))
    {
        return;
    }
    const float ratio = reportComputerHit(victim);
    if (ratio <= 0.0f)
    {
        // With a game flow the ending is left to gameOver(); without one the scene enters its won
        // phase by itself.
        if (gGameFlow)
        {
            gGameFlow->gameOver(true);
        }
        else
        {
            matchWon();
        }
    }
}
