#pragma once

#include "engine/CCPoint.h"
#include "engine/CCScreenTouch.h"

struct CCFrameTime;

// Turns platform pointer events into the engine's two touch slots and ages them once per frame,
// so that scenes see a press, a drag, a release (for two frames) and the time since a release.
// Event operations run between frames; update() runs inside the frame after the cameras copied
// the slots (both under lock A).
class CCTouchInput
{
public:
    static constexpr int slotCount = 2;

    bool anyTouchDown = false;
    CCScreenTouch screenTouches[slotCount];
    // Wheel notches turned in the last frame (positive away from the player) and where the
    // pointer was, in screen fractions; scenes read them while touches are dispatched.
    float wheelSteps = 0.0f;
    CCPoint wheelPosition;
    CCDeviceTouch deviceTouches[slotCount];

    // Recent movement is measured against the lifetime of the given frame time (not owned; the
    // engine hands in its own); without one, against 0.
    explicit CCTouchInput(const CCFrameTime *frameTime = nullptr);

    // The view's size in pixels; positions are divided by it.
    void setScreenSize(float width, float height);
    CCPoint getInverseScreenSize() const { return inverseScreenSize; }

    void touchesBegan(const CCTouchPoint *points, int count);
    // Points the platform reports as released inside a move are treated as moves.
    void touchesMoved(const CCTouchPoint *points, int count);
    void touchesEnded();

    // Pointer positions in view pixels. The mouse holds its own identity record, so a mouse
    // touch never matches a platform touch id.
    void mousePressed(CCPoint pixels);
    void mouseMoved(CCPoint pixels);
    void mouseReleased(CCPoint pixels);
    // Notches add up until the next frame takes them.
    void mouseWheel(CCPoint pixels, float steps);

    void update(const CCFrameTime *time);

    // averageRecentDelta of a slot, measured against the frame time's lifetime.
    CCPoint averageRecentDelta(int slot) const;

    // The platform hands in twice its physical dots per inch; a tenth of it, in pixels, is the
    // distance under which a touch has not moved. Applies to touch inputs created afterwards
    // and to the next refreshTouchMovementTolerance().
    static void setTouchMovementToleranceBase(float doubleDpiX, float doubleDpiY);
    // touchMovementTolerance = base × inverse screen size; run at creation and whenever the
    // engine's orientation is set (every resize).
    void refreshTouchMovementTolerance() const;

private:
    const CCFrameTime *frameTime;

    void applyPosition(CCScreenTouch &slot, const void *identity, CCPoint position);
    void release(const void *identity);
    void applyTouchPoints(const CCTouchPoint *points, int count);
    int slotForTouchPoint(int id) const;
    bool isHeldBy(const CCScreenTouch &slot, int id) const;
    void refreshAnyTouchDown();

    CCPoint inverseScreenSize{1.0f, 1.0f};
    CCPoint mouseTouch; // the mouse's identity record: last pointer position in pixels
    float pendingWheelSteps = 0.0f;
    CCPoint pendingWheelPosition;
};

// Normalised distance per axis under which a touch counts as not moved; read by scenes and tiles.
extern CCPoint touchMovementTolerance;
