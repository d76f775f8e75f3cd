/*
 * Turns platform key events into per-action state: a held flag and a count of presses. A bound key
 * that is down keeps an entry with the action it pressed, so keyUp() can undo exactly that.
 * Presses, the first raw key and the right click last until taken or until endFrame(), while held
 * flags survive the frame.
 */
#include "engine/CCKeyboard.h"

#include "engine/CCKeyBindings.h"

CCKeyboard gKeyboard;

namespace
{
bool valid(CCKeyboard::Key key)
{
    return key >= 0 && key < CCKeyboard::KeyCount;
}
} // namespace

CCKeyboard::CCKeyboard() : keyBindings(std::make_unique<CCKeyBindings>())
{
}

// Defined here, where CCKeyBindings is a complete type, as the unique_ptr needs to delete it.
CCKeyboard::~CCKeyboard() = default;

void CCKeyboard::setBindings(const CCKeyBindings &bindings)
{
    *keyBindings = bindings;
}

void CCKeyboard::keyDown(int code)
{
    if (code == CodeNone)
    {
        return;
    }
    for (int i = 0; i < heldKeyCount; ++i)
    {
        if (heldKeys[i].code == code)
        {
            return; // already down
        }
    }
    // Recorded before the lookup so that a key without an action can still be read by
    // takeKeyPress().
    if (firstKeyPress == CodeNone)
    {
        firstKeyPress = code;
    }
    Key action;
    if (!keyBindings->actionOf(code, action) || heldKeyCount == MaxHeldKeys)
    {
        return;
    }
    heldKeys[heldKeyCount++] = HeldKey{code, action};
    held[action] = true;
    ++presses[action];
}

void CCKeyboard::keyUp(int code)
{
    for (int i = 0; i < heldKeyCount; ++i)
    {
        if (heldKeys[i].code != code)
        {
            continue;
        }
        const Key action = heldKeys[i].action;
        // The last entry fills the gap, since order has no meaning here. Removing first keeps the
        // scan below from counting the released key: with W and UP down, releasing W leaves KeyUp
        // held through UP.
        heldKeys[i] = heldKeys[--heldKeyCount];
        // The action stays held while another of its keys is down.
        bool stillHeld = false;
        for (int j = 0; j < heldKeyCount; ++j)
        {
            stillHeld = stillHeld || heldKeys[j].action == action;
        }
        held[action] = stillHeld;
        return;
    }
}

int CCKeyboard::takeKeyPress()
{
    const int code = firstKeyPress;
    firstKeyPress = CodeNone;
    return code;
}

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
    heldKeyCount = 0;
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
    firstKeyPress = CodeNone;
    clicked = false;
}
