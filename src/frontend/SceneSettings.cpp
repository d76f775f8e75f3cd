#include "frontend/SceneSettings.h"

#include "engine/CCAudio.h"
#include "engine/CCEngine.h"
#include "engine/CCKeyboard.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCText.h"
#include "engine/CCTouchInput.h"
#include "engine/CCUserSettings.h"
#include "engine/CCWindowState.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "ui/CCTile3DButton.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr float ViewWidth = 100.0f;
constexpr float RowWidth = 64.0f;
constexpr float RowHeight = 5.5f;
constexpr float RowGap = 1.5f;
constexpr float TextShare = 0.5f; // of a row's height
constexpr int ShadeDrawOrder = 210;
constexpr int RowDrawOrder = 211;
const CCColour RowColour{0.10f, 0.12f, 0.25f, 1.0f};
const CCColour SelectedColour{0.85f, 0.55f, 0.10f, 1.0f};
const CCColour White{1.0f, 1.0f, 1.0f, 1.0f};

const char *const KeysText = "KEYS\n"
                             "WASD/ARROWS  WALK\n"
                             "SPACE  SHOOT THE NEAREST ENEMY\n"
                             "RIGHT CLICK  SHOOT THAT ENEMY\n"
                             "TAB  PLAYERS   ALT+RETURN  FULL SCREEN\n"
                             "MENUS: ARROWS, RETURN, BACKSPACE";

float clampedStep(float value, int direction)
{
    const float stepped = std::round((value + direction * CCUserSettings::volumeStep) * 10.0f) / 10.0f;
    return stepped < 0.0f ? 0.0f : (stepped > 1.0f ? 1.0f : stepped);
}
} // namespace

SceneSettings::SceneSettings()
{
    camera = new CCCameraAppUI();
    if (gEngine)
    {
        gEngine->addCamera(camera);
    }
    camera->setupViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

void SceneSettings::setup()
{
    camera->setCameraWidth(ViewWidth, false);

    shadeTile = new CCTile3DButton(this);
    shadeTile->setupTile(ViewWidth * 2.0f);
    shadeTile->setColour(CCColour{0.0f, 0.0f, 0.0f, 1.0f}, false);
    shadeTile->setColourAlpha(0.0f, false);
    shadeTile->setColourAlpha(0.8f, true);
    shadeTile->setTileScale(1.0f, false);
    shadeTile->depressDepth = 0.0f;
    shadeTile->drawOrder = ShadeDrawOrder;
    shadeTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { close(); }));
    tiles.insert(shadeTile, 0);

    for (int row = 0; row < RowCount; ++row)
    {
        CCTile3DButton *tile = new CCTile3DButton(this);
        tile->setupTile(RowWidth, RowHeight);
        tile->setText(" ", false, RowHeight * TextShare);
        tile->setTextColour(White);
        tile->setTileScale(1.0f, false);
        tile->drawOrder = RowDrawOrder;
        tile->depressDepth = 0.5f;
        tile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this, row, tile] {
            selected = row;
            // A volume row: the half that was tapped says which way.
            const CCScreenTouch &touch = gEngine->touchInput->screenTouches[0];
            CCVector3 point;
            int direction = 1;
            if ((row == RowEffects || row == RowMusic) && camera->project3DY(touch.position.x, touch.position.y, -1.0f, point))
            {
                direction = point.x < tile->position.x ? -1 : 1;
            }
            change(row, direction);
        }));
        tiles.insert(tile, 0);
        rows[row] = tile;
    }

    keysTile = new CCTile3DButton(this);
    keysTile->setupTextTile(KeysText, RowHeight * 0.35f, true, false);
    keysTile->setTextColour(White);
    keysTile->setTileScale(1.0f, false);
    keysTile->drawOrder = RowDrawOrder;
    keysTile->enabled = false;

    refreshRows();
    layout();
    lockCameraView();
}

void SceneSettings::layout()
{
    const float top = camera->cameraHeight * 0.5f - RowHeight * 1.5f;
    for (int row = 0; row < RowCount; ++row)
    {
        rows[row]->setPosition(0.0f, top - row * (RowHeight + RowGap), 0.0f);
    }
    const float below = top - (RowCount - 0.5f) * (RowHeight + RowGap);
    keysTile->setPosition(0.0f, below - RowGap - keysTile->getTextHeight() * 0.5f, 0.0f);
}

void SceneSettings::rowText(int row, char *out, int size) const
{
    const CCUserSettings &settings = CCUserSettings::current();
    switch (row)
    {
    case RowEffects:
        std::snprintf(out, size, "- EFFECTS %3d%% +", static_cast<int>(std::round(settings.effectsVolume * 100.0f)));
        break;
    case RowMusic:
        std::snprintf(out, size, "- MUSIC %3d%% +", static_cast<int>(std::round(settings.musicVolume * 100.0f)));
        break;
    case RowMuteUnfocused:
        std::snprintf(out, size, "MUTE WHEN AWAY: %s", settings.muteUnfocused ? "ON" : "OFF");
        break;
    case RowFullScreen:
        std::snprintf(out, size, "FULL SCREEN: %s", gWindowState && gWindowState->isFullScreen() ? "ON" : "OFF");
        break;
    default:
        std::snprintf(out, size, "BACK");
        break;
    }
}

void SceneSettings::refreshRows()
{
    for (int row = 0; row < RowCount; ++row)
    {
        char text[64];
        rowText(row, text, sizeof(text));
        if (!rows[row]->textModel || !CCText::equals(rows[row]->textModel->getText(), text))
        {
            rows[row]->setText(text, false, RowHeight * TextShare);
        }
        rows[row]->setColour(row == selected ? SelectedColour : RowColour, false);
    }
}

void SceneSettings::change(int row, int direction)
{
    if (!open)
    {
        return;
    }
    CCUserSettings &settings = CCUserSettings::current();
    switch (row)
    {
    case RowEffects:
        settings.effectsVolume = clampedStep(settings.effectsVolume, direction);
        break;
    case RowMusic:
        settings.musicVolume = clampedStep(settings.musicVolume, direction);
        break;
    case RowMuteUnfocused:
        settings.muteUnfocused = !settings.muteUnfocused;
        break;
    case RowFullScreen:
        if (gWindowState)
        {
            gWindowState->setFullScreen(!gWindowState->isFullScreen());
        }
        return; // the window keeps this one itself
    default:
        close();
        return;
    }
    settings.apply();
    settings.followFocus();
    if (!settings.save())
    {
        std::printf("CCUserSettings: WARNING! Cannot write the settings file.\n");
    }
}

void SceneSettings::readKeys()
{
    const int up = gKeyboard.takePresses(CCKeyboard::KeyUp);
    const int down = gKeyboard.takePresses(CCKeyboard::KeyDown);
    const int left = gKeyboard.takePresses(CCKeyboard::KeyLeft);
    const int right = gKeyboard.takePresses(CCKeyboard::KeyRight);
    const int enter = gKeyboard.takePresses(CCKeyboard::KeyEnter);
    selected = ((selected + down - up) % RowCount + RowCount) % RowCount;
    const bool volume = selected == RowEffects || selected == RowMusic;
    if (left + right > 0 && (volume || selected == RowMuteUnfocused || selected == RowFullScreen))
    {
        if (volume)
        {
            for (int i = 0; i < left; ++i)
            {
                change(selected, -1);
            }
            for (int i = 0; i < right; ++i)
            {
                change(selected, 1);
            }
        }
        else
        {
            change(selected, 1);
        }
    }
    if (enter > 0)
    {
        if (gAudio)
        {
            gAudio->playEffect(CCTile3DButton::tapSoundPath, nullptr);
        }
        change(selected, 1);
    }
}

bool SceneSettings::updateScene(const CCFrameTime *time)
{
    if (open)
    {
        readKeys();
        if (open)
        {
            refreshRows();
        }
    }
    return CCSceneAppUI::updateScene(time);
}

bool SceneSettings::touchMoving(CCScreenTouch &, const float[2])
{
    return false;
}

bool SceneSettings::touchCameraRotating(float, float)
{
    return false;
}

bool SceneSettings::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void SceneSettings::lockCameraView()
{
    camera->targetLookAt.x = 0.0f;
    camera->targetLookAt.y = 0.0f;
    camera->updating = true;
}

bool SceneSettings::handleBackButton()
{
    if (!open)
    {
        return false;
    }
    close();
    return true;
}

void SceneSettings::close()
{
    if (!open)
    {
        return;
    }
    open = false;
    shadeTile->setColourAlpha(0.0f, true, new CCLazyFunctionCallback(this, [this] { deleteLater(); }));
    for (CCTile3DButton *tile : rows)
    {
        tile->setColourAlpha(0.0f, true);
        tile->setTextAlpha(0.0f, true);
        tile->enabled = false;
    }
    keysTile->setTextAlpha(0.0f, true);
}
