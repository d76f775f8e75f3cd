#pragma once

// What a touch is doing when a scene offers it to its tiles. The three movement codes are
// treated alike by tiles (1 <= code <= 3).
enum CCTouchAction
{
    CCTouchPressed = 0,
    CCTouchMovingHorizontal = 1,
    CCTouchMovingVertical = 2,
    CCTouchMoving = 3,
    CCTouchReleased = 4,
    CCTouchLost = 5,
};

inline bool CCTouchIsMovement(int action)
{
    return action >= CCTouchMovingHorizontal && action <= CCTouchMoving;
}
