#pragma once

// The keys the game reads, fed by the platform's key events: which are held (walking, the
// players list) and the presses of this frame (menus step once per press). The engine clears
// the presses after every frame, so a press that nobody took does not linger. A right click
// is kept the same way, at its normalised screen position.
class CCKeyboard
{
public:
    enum Key
    {
        KeyUp,     // W, arrow up
        KeyDown,   // S, arrow down
        KeyLeft,   // A, arrow left
        KeyRight,  // D, arrow right
        KeyFire,   // Space
        KeyPlayers, // Tab
        KeyEnter,  // Return, Enter
        KeyCount,
    };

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
    bool held[KeyCount] = {};
    int presses[KeyCount] = {};
    bool clicked = false;
    float clickX = 0.0f;
    float clickY = 0.0f;
};

extern CCKeyboard gKeyboard;
