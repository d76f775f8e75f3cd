#pragma once

#include "game/SceneArenaOverlay.h"

class CCTile3DButton;
class CharacterPlayer;
// The players of a match, shown over the arena while Tab is held: a row per player with the
// country flag, the name and the health left ("OUT" once knocked out, which in a Battle Royale
// tells who is still in).
class ScenePlayersList : public SceneArenaOverlay
{
public:
    static constexpr int maxRows = 16;
    static constexpr float refreshSeconds = 0.25f;

    explicit ScenePlayersList(SceneGameDirevezod *arena);

    void setup() override;
    void destruct() override;
    bool updateScene(const CCFrameTime *time) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;

    void setShown(bool shown);
    bool isShown() const { return shown; }
    // The row's text for a character: its name and its health in percent, or "OUT".
    static void rowText(char *out, int size, const char *name, float health, float maxHealth, bool local);

    CCTile3DButton *panel = nullptr;
    CCTile3DButton *title = nullptr;
    CCTile3DButton *names[maxRows] = {};
    CCTile3DButton *flags[maxRows] = {};
    int rowsShown = 0;

private:
    void refresh();
    void layout();

    bool shown = false;
    float sinceRefresh = 0.0f;
};
