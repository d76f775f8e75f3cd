#pragma once

// The keyboard's key code (CCKeyboard::Code) for a Qt key: letters, digits and the common
// punctuation by their ASCII code, the arrows, Tab, Return, Enter, Shift, Control, the editing
// keys and F1 to F12 by their own codes; CCKeyboard::CodeUnusable for any other key.
int gameKeyCodeOf(int qtKey);
