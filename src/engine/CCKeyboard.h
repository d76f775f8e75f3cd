#pragma once

#include <memory>

class CCKeyBindings;

// The game's actions by keys, fed by the platform's key events: which are held (walking, the
// players list) and the presses of this frame (menus step once per press). The bindings say
// which key does which action. The engine clears the presses after every frame, so a press
// that nobody took does not linger. A right click is kept the same way, at its normalised
// screen position.
class CCKeyboard
{
public:
    // The actions, with their default keys.
    enum Key
    {
        KeyUp,      // W, arrow up
        KeyDown,    // S, arrow down
        KeyLeft,    // A, arrow left
        KeyRight,   // D, arrow right
        KeyFire,    // Space
        KeyPlayers, // Tab
        KeyEnter,   // Return, Enter
        KeyCount,
    };

    // Keys as the platform names them: printable keys by their upper-case ASCII code ('W',
    // '7', ',', ' '), the others from CodeUp on. CodeUnusable is any key the game has no name
    // for (it can be seen, to say so, but never bound).
    enum Code
    {
        CodeNone = 0,
        CodeUnusable = 1,
        CodeUp = 0x100,
        CodeDown,
        CodeLeft,
        CodeRight,
        CodeTab,
        CodeReturn,
        CodeEnter,
        CodeShift,
        CodeControl,
        CodeInsert,
        CodeDelete,
        CodeHome,
        CodeEnd,
        CodePageUp,
        CodePageDown,
        CodeF1, // to CodeF1 + 11
    };

    CCKeyboard();
    ~CCKeyboard();

    // A key went down or up (auto-repeats are not passed on). A key that does an action
    // presses it; its release lets go of the action it pressed, even when the bindings changed
    // in between.
    void keyDown(int code);
    void keyUp(int code);
    // The first key that went down this frame, bound or not, taken (CodeNone when none): the
    // settings screen reads a new key this way.
    int takeKeyPress();
    const CCKeyBindings &bindings() const { return *keyBindings; }
    void setBindings(const CCKeyBindings &bindings);

    void press(Key key);
    void release(Key key);
    // Window focus lost: nothing stays held.
    void releaseAll();
    bool isHeld(Key key) const;
    // The presses of the key this frame, taken: a second call returns 0.
    int takePresses(Key key);
    void rightClick(float x, float y);
    // True once per right click of this frame, with its position.
    bool takeRightClick(float &x, float &y);
    // End of the frame: untaken presses and clicks are dropped.
    void endFrame();

private:
    static constexpr int MaxHeldKeys = 8;
    struct HeldKey
    {
        int code;
        Key action;
    };

    std::unique_ptr<CCKeyBindings> keyBindings; // owned
    HeldKey heldKeys[MaxHeldKeys] = {};
    int heldKeyCount = 0;
    int firstKeyPress = CodeNone;
    bool held[KeyCount] = {};
    int presses[KeyCount] = {};
    bool clicked = false;
    float clickX = 0.0f;
    float clickY = 0.0f;
};

extern CCKeyboard gKeyboard;
