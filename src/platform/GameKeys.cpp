/*
 * Translates a Qt key number in three stages: the printable ASCII range, then the F1 to F12 block,
 * then a table for single keys. It keeps no state, and a key that no stage accepts becomes
 * CodeUnusable.
 */
#include "platform/GameKeys.h"

#include "engine/CCKeyBindings.h"
#include "engine/CCKeyboard.h"

#include <Qt>

int gameKeyCodeOf(int qtKey)
{
    // Qt names printable keys by their upper-case character, as the keyboard does.
    if (qtKey >= 0x20 && qtKey <= 0x7E)
    {
        // The code passes through unchanged, but only if the key bindings have a name for it.
        return CCKeyBindings::nameOf(qtKey) ? qtKey : CCKeyboard::CodeUnusable;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    {
        // Relies on consecutive codes on both sides: F3 gives CodeF1 + 2.
        return CCKeyboard::CodeF1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey)
    {
    case Qt::Key_Up:
        return CCKeyboard::CodeUp;
    case Qt::Key_Down:
        return CCKeyboard::CodeDown;
    case Qt::Key_Left:
        return CCKeyboard::CodeLeft;
    case Qt::Key_Right:
        return CCKeyboard::CodeRight;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab
        return CCKeyboard::CodeTab;
    // Qt reports the keypad's key as Key_Enter, so the two stay distinct.
    case Qt::Key_Return:
        return CCKeyboard::CodeReturn;
    case Qt::Key_Enter:
        return CCKeyboard::CodeEnter;
    case Qt::Key_Shift:
        return CCKeyboard::CodeShift;
    case Qt::Key_Control:
        return CCKeyboard::CodeControl;
    case Qt::Key_Insert:
        return CCKeyboard::CodeInsert;
    case Qt::Key_Delete:
        return CCKeyboard::CodeDelete;
    case Qt::Key_Home:
        return CCKeyboard::CodeHome;
    case Qt::Key_End:
        return CCKeyboard::CodeEnd;
    case Qt::Key_PageUp:
        return CCKeyboard::CodePageUp;
    case Qt::Key_PageDown:
        return CCKeyboard::CodePageDown;
    default:
        return CCKeyboard::CodeUnusable;
    }
}
