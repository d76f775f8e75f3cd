/*
 * Maps finger and mouse events onto two touch slots and ages those slots once per frame. Events
 * run through applyPosition() and release(), which collect movement and mark releases; update()
 * then files the movement in the history, steps the release along and clears the per-frame values.
 * A slot names its holder by the address of a record, either a device record or the mouse's, so
 * those records must not move while a slot is held. Events change the slots under lock A.
 */
#include "engine/CCTouchInput.h"

#include "engine/CCFrameTime.h"
#include "engine/CCLocks.h"

#include <algorithm>

CCPoint touchMovementTolerance{3.0f, 3.0f};

namespace
{
CCPoint toleranceBase{3.0f, 3.0f};
}

CCPoint CCScreenTouch::averageRecentDelta(float now) const
{
    CCPoint sum;
    int counted = 0;
    for (const CCTouchHistoryEntry &entry : deltaHistory)
    {
        // Entries run from newest to oldest, so the first one 0.25 seconds old ends the search.
        // Deltas of 0.02 and 0.04 within that window average to 0.03.
        if (now - entry.time >= 0.25f)
        {
            break;
        }
        sum.x += entry.x;
        sum.y += entry.y;
        ++counted;
    }
    if (counted >= 2)
    {
        sum.x /= counted;
        sum.y /= counted;
    }
    return sum;
}

CCTouchInput::CCTouchInput(const CCFrameTime *frameTime) : frameTime(frameTime)
{
    // The inverse screen size is still 1 here, so the tolerance equals the pixel base until
    // setScreenSize() and another refresh have run.
    refreshTouchMovementTolerance();
}

void CCTouchInput::setScreenSize(float width, float height)
{
    // A view that has not been laid out yet has no size; keep positions finite meanwhile.
    inverseScreenSize.x = width > 0.0f ? 1.0f / width : 1.0f;
    inverseScreenSize.y = height > 0.0f ? 1.0f / height : 1.0f;
}

void CCTouchInput::setTouchMovementToleranceBase(float doubleDpiX, float doubleDpiY)
{
    // 640 for a 320 dpi screen gives 64 pixels, which a refresh at a width of 1080 turns into
    // about 0.059.
    toleranceBase.x = doubleDpiX * 0.1f;
    toleranceBase.y = doubleDpiY * 0.1f;
}

void CCTouchInput::refreshTouchMovementTolerance() const
{
    touchMovementTolerance.x = toleranceBase.x * inverseScreenSize.x;
    touchMovementTolerance.y = toleranceBase.y * inverseScreenSize.y;
}

void CCTouchInput::applyPosition(CCScreenTouch &slot, const void *identity, CCPoint position)
{
    if (slot.activeTouch)
    {
        // Several events can arrive in one frame, so the delta adds up. Starting from zero, two
        // moves of 0.01 leave frameDelta at 0.02 and totalDelta at 0.01 + 0.02 = 0.03.
        slot.frameDelta.x += position.x - slot.position.x;
        slot.frameDelta.y += position.y - slot.position.y;
        // The whole movement of this frame so far is added again on every event of the frame.
        slot.totalDelta.x += slot.frameDelta.x;
        slot.totalDelta.y += slot.frameDelta.y;
    }
    else
    {
        slot.totalDelta = CCPoint();
        slot.heldTime = 0.0f;
        slot.startPosition = position;
        // Old history must go, or a new touch would inherit the last one's movement in
        // averageRecentDelta().
        for (CCTouchHistoryEntry &entry : slot.deltaHistory)
        {
            entry = CCTouchHistoryEntry();
        }
        slot.activeTouch = identity;
    }
    slot.position = position;
}

void CCTouchInput::release(const void *identity)
{
    for (CCScreenTouch &slot : screenTouches)
    {
        // identity must not be null, which would match an empty slot.
        if (slot.activeTouch == identity)
        {
            // activeTouch stays until the next update, so scenes see the release frame.
            slot.releasedTouch = identity;
            slot.timeSinceRelease = 0.0f;
            slot.releaseTotalDelta = slot.totalDelta;
        }
    }
}

void CCTouchInput::refreshAnyTouchDown()
{
    anyTouchDown = screenTouches[0].activeTouch != nullptr || screenTouches[1].activeTouch != nullptr;
}

bool CCTouchInput::isHeldBy(const CCScreenTouch &slot, int id) const
{
    for (const CCDeviceTouch &device : deviceTouches)
    {
        // A slot held by the mouse points at neither record, so no touch id claims it.
        if (slot.activeTouch == &device)
        {
            return device.id == id;
        }
    }
    return false;
}

int CCTouchInput::slotForTouchPoint(int id) const
{
    for (int i = 0; i < slotCount; ++i)
    {
        const CCScreenTouch &slot = screenTouches[i];
        if (!slot.activeTouch || isHeldBy(slot, id))
        {
            return i;
        }
    }
    return -1;
}

void CCTouchInput::applyTouchPoints(const CCTouchPoint *points, int count)
{
    for (int p = 0; p < count; ++p)
    {
        const CCTouchPoint &point = points[p];
        const int slotIndex = slotForTouchPoint(point.id);
        if (slotIndex < 0)
        {
            continue; // both slots hold other fingers
        }
        CCLockA lock;
        CCScreenTouch &slot = screenTouches[slotIndex];
        const CCPoint position{point.x * inverseScreenSize.x, point.y * inverseScreenSize.y};
        const void *identity = slot.activeTouch;
        if (!identity)
        {
            // This slot is free, so the other slot can hold at most one of the two records and the
            // search finds one.
            for (CCDeviceTouch &device : deviceTouches)
            {
                if (screenTouches[0].activeTouch != &device && screenTouches[1].activeTouch != &device)
                {
                    device.x = position.x;
                    device.y = position.y;
                    device.id = point.id;
                    identity = &device;
                    break;
                }
            }
        }
        applyPosition(slot, identity, position);
    }
}

void CCTouchInput::touchesBegan(const CCTouchPoint *points, int count)
{
    applyTouchPoints(points, count);
    CCLockA lock;
    refreshAnyTouchDown();
}

void CCTouchInput::touchesMoved(const CCTouchPoint *points, int count)
{
    if (anyTouchDown)
    {
        // A finger not seen before can also start a touch here when a slot is free.
        applyTouchPoints(points, count);
    }
}

void CCTouchInput::touchesEnded()
{
    CCLockA lock;
    for (const CCScreenTouch &slot : screenTouches)
    {
        if (slot.activeTouch)
        {
            release(slot.activeTouch);
        }
    }
    if (!screenTouches[0].activeTouch && !screenTouches[1].activeTouch)
    {
        anyTouchDown = false;
    }
}

void CCTouchInput::mousePressed(CCPoint pixels)
{
    CCLockA lock;
    mouseTouch = pixels;
    applyPosition(screenTouches[0], &mouseTouch,
                  CCPoint{pixels.x * inverseScreenSize.x, pixels.y * inverseScreenSize.y});
    refreshAnyTouchDown();
}

void CCTouchInput::mouseMoved(CCPoint pixels)
{
    CCLockA lock;
    mouseTouch = pixels;
    if (anyTouchDown)
    {
        applyPosition(screenTouches[0], &mouseTouch,
                      CCPoint{pixels.x * inverseScreenSize.x, pixels.y * inverseScreenSize.y});
    }
}

void CCTouchInput::mouseReleased(CCPoint pixels)
{
    CCLockA lock;
    mouseTouch = pixels;
    release(&mouseTouch);
    // Cleared at once, so that pointer moves before the next update no longer drag the slot, whose
    // activeTouch is still set.
    anyTouchDown = false;
}

void CCTouchInput::mouseWheel(CCPoint pixels, float steps)
{
    CCLockA lock;
    pendingWheelSteps += steps;
    pendingWheelPosition = CCPoint{pixels.x * inverseScreenSize.x, pixels.y * inverseScreenSize.y};
}

void CCTouchInput::update(const CCFrameTime *time)
{
    wheelSteps = pendingWheelSteps;
    wheelPosition = pendingWheelPosition;
    pendingWheelSteps = 0.0f;
    for (CCScreenTouch &slot : screenTouches)
    {
        if (slot.activeTouch)
        {
            slot.heldTime += time->realDelta;
            // Shifts the history one place towards the old end, dropping the last entry. The
            // ranges overlap, so the copy has to run from the back.
            std::copy_backward(slot.deltaHistory, slot.deltaHistory + CCScreenTouch::historySize - 1,
                               slot.deltaHistory + CCScreenTouch::historySize);
            slot.deltaHistory[0] = CCTouchHistoryEntry{time->lifetime, slot.frameDelta.x, slot.frameDelta.y};
        }
        // If no new touch takes the slot, the first update after a release ends activeTouch and
        // the next ends releasedTouch; timeSinceRelease starts to grow on the update after that.
        if (slot.releasedTouch)
        {
            if (slot.activeTouch)
            {
                slot.activeTouch = nullptr;
            }
            else
            {
                slot.releasedTouch = nullptr;
            }
        }
        else
        {
            slot.timeSinceRelease += time->realDelta;
        }
        // Reset after the history entry above has taken it.
        slot.frameDelta = CCPoint();
    }
}

CCPoint CCTouchInput::averageRecentDelta(int slot) const
{
    if (slot < 0 || slot >= slotCount)
    {
        return CCPoint();
    }
    const float now = frameTime ? frameTime->lifetime : 0.0f;
    return screenTouches[slot].averageRecentDelta(now);
}
