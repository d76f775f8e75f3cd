#include "engine/CCKeyboard.h"

CCKeyboard gKeyboard;

namespace
{
bool valid(CCKeyboard::Key key)
{
    return key >= 0 && key < CCKeyboard::KeyCount;
}
} // namespace

void CCKeyboard::press(Key key)
{
    if (valid(key))
    {
        held[key] = true;
        ++presses[key];
    }
}

void CCKeyboard::release(Key key)
{
    if (valid(key))
    {
        held[key] = false;
    }
}

void CCKeyboard::releaseAll()
{
    for (bool &h : held)
    {
        h = false;
    }
}

bool CCKeyboard::isHeld(Key key) const
{
    return valid(key) && held[key];
}

int CCKeyboard::takePresses(Key key)
{
    if (!valid(key))
    {
        return 0;
    }
    const int n = presses[key];
    presses[key] = 0;
    return n;
}

void CCKeyboard::rightClick(float x, float y)
{
    clicked = true;
    clickX = x;
    clickY = y;
}

bool CCKeyboard::takeRightClick(float &x, float &y)
{
    if (!clicked)
    {
        return false;
    }
    clicked = false;
    x = clickX;
    y = clickY;
    return true;
}

void CCKeyboard::endFrame()
{
    for (int &p : presses)
    {
        p = 0;
    }
    clicked = false;
}
