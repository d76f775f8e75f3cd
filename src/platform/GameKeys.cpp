#include "platform/GameKeys.h"

#include <Qt>

bool gameKeyOf(int qtKey, CCKeyboard::Key &key)
{
    switch (qtKey)
    {
    case Qt::Key_W:
    case Qt::Key_Up:
        key = CCKeyboard::KeyUp;
        return true;
    case Qt::Key_S:
    case Qt::Key_Down:
        key = CCKeyboard::KeyDown;
        return true;
    case Qt::Key_A:
    case Qt::Key_Left:
        key = CCKeyboard::KeyLeft;
        return true;
    case Qt::Key_D:
    case Qt::Key_Right:
        key = CCKeyboard::KeyRight;
        return true;
    case Qt::Key_Space:
        key = CCKeyboard::KeyFire;
        return true;
    case Qt::Key_Tab:
        key = CCKeyboard::KeyPlayers;
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = CCKeyboard::KeyEnter;
        return true;
    default:
        return false;
    }
}
