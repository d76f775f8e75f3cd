/*
 * Lays a column of setting rows and a status block over a dimmed backdrop, and edits the current
 * CCUserSettings through them. Taps arrive in rowTapped() and keys in readKeys(); both lead to
 * change() or startKeyChange(), and a changed setting goes on to saveSettings(). The row, slot and
 * waiting state they share is turned into text by rowText(), which refreshRows() calls on each
 * update while the overlay is open. While waitingRow is not negative, the next key pressed goes to
 * keyPressed() as the new binding. close() starts a fade, and the scene deletes itself at its end.
 */
#include "frontend/SceneSettings.h"

#include "engine/CCAudio.h"
#include "engine/CCEngine.h"
#include "engine/CCKeyBindings.h"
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
constexpr float MaxRowPitch = 7.0f;
// At the full pitch of 7 a row is 5.6 high with a gap of 1.4.
constexpr float RowShare = 0.8f;          // of a row's pitch; the rest is the gap
constexpr float TextShare = 0.5f;         // of a row's height
// Caps the row text at 64 / 36 = 1.78 units, below the 2.8 that half of a full-height row would
// give.
constexpr float MaxRowCharacters = 36.0f; // a key row at its longest: no text wider than the row
constexpr float StatusLinePitch = 1.5f;   // of the status text's height: the two lines apart
constexpr float StatusPadding = 0.5f;     // of the status text's height, above and below the lines
constexpr float MaxStatusWidth = ViewWidth * 0.96f;
constexpr int ShadeDrawOrder = 210;
constexpr int RowDrawOrder = 211;
const CCColour RowColour{0.10f, 0.12f, 0.25f, 1.0f};
const CCColour SelectedColour{0.85f, 0.55f, 0.10f, 1.0f};
const CCColour White{1.0f, 1.0f, 1.0f, 1.0f};
const CCColour Swapped{1.0f, 0.85f, 0.30f, 1.0f};
const CCColour Refused{1.0f, 0.40f, 0.35f, 1.0f};

const char *const HelpText = "RETURN ON A KEY ROW, THEN PRESS THE NEW KEY\n"
                             "RIGHT CLICK SHOOTS AN ENEMY  ALT+RETURN FULL SCREEN";
// The longest line of HelpText has 51 characters; a longer status line than 54 could outgrow its
// backing.
constexpr float MaxStatusCharacters = 54.0f;

// The key rows must stay one unbroken run that ends just before RowDefaultKeys.
bool isKeyRow(int row)
{
    return row >= SceneSettings::RowKeysFirst && row < SceneSettings::RowDefaultKeys;
}

// Only for key rows. They follow the order of CCKeyboard::Key from its value 0, so the first key
// row is action 0 and the third is action 2.
CCKeyboard::Key actionOfRow(int row)
{
    return static_cast<CCKeyboard::Key>(row - SceneSettings::RowKeysFirst);
}

std::string keyName(int code)
{
    const char *name = CCKeyBindings::nameOf(code);
    // A code without a name shows as a dash.
    return name ? name : "-";
}

float clampedStep(float value, int direction)
{
    // Rounding to tenths keeps float errors from piling up over many steps: 0.7000001 becomes 0.7.
    // A volumeStep below 0.05 would be rounded away and the volume would never move.
    const float stepped = std::round((value + direction * CCUserSettings::volumeStep) * 10.0f) / 10.0f;
    return stepped < 0.0f ? 0.0f : (stepped > 1.0f ? 1.0f : stepped);
}
} // namespace

SceneSettings::SceneSettings()
{
    createCamera();
}

void SceneSettings::setup()
{
    camera->setCameraWidth(ViewWidth, false);
    addShade();
    for (int row = 0; row < RowCount; ++row)
    {
        addRow(row);
    }
    addStatusLines();
    // layout() needs the tiles made above, and it sets rowHeight, from which setStatus() and
    // refreshRows() take their text heights. It therefore stands between them.
    layout();
    setStatus(HelpText, White);
    refreshRows();
    lockCameraView();
}

void SceneSettings::addShade()
{
    shadeTile = new CCTile3DButton(this);
    shadeTile->setupTile(ViewWidth * 2.0f);
    shadeTile->setColour(CCColour{0.0f, 0.0f, 0.0f, 1.0f}, false);
    // Starts clear and then fades in to 0.8.
    shadeTile->setColourAlpha(0.0f, false);
    shadeTile->setColourAlpha(0.8f, true);
    shadeTile->setTileScale(1.0f, false);
    shadeTile->depressDepth = 0.0f;
    shadeTile->drawOrder = ShadeDrawOrder;
    // A tap on the backdrop closes the overlay just as the back row does.
    shadeTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { close(); }));
    tiles.insert(shadeTile, 0);
}

void SceneSettings::addRow(int row)
{
    CCTile3DButton *tile = new CCTile3DButton(this);
    tile->setupTile(RowWidth, MaxRowPitch * RowShare);
    // A blank stands in until refreshRows() writes the row's real text.
    tile->setText(" ", false, MaxRowPitch * RowShare * TextShare);
    tile->setTextColour(White);
    tile->setTileScale(1.0f, false);
    tile->drawOrder = RowDrawOrder;
    tile->depressDepth = 0.5f;
    // The tile goes along with the row number because rowTapped() compares the tap with the tile's
    // centre.
    tile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this, row, tile] { rowTapped(row, *tile); }));
    tiles.insert(tile, 0);
    rows[row] = tile;
}

void SceneSettings::rowTapped(int row, const CCTile3DButton &tile)
{
    selected = row;
    // A volume or key row: the half that was tapped says which way (or which key).
    const CCScreenTouch &touch = gEngine->touchInput->screenTouches[0];
    CCVector3 point;
    // If the tap cannot be projected, it counts as one on the right half.
    int direction = 1;
    const bool halves = row == RowEffects || row == RowMusic || isKeyRow(row);
    if (halves && camera->project3DY(touch.position.x, touch.position.y, -1.0f, point))
    {
        // Left of the centre lowers a volume or picks a key row's first slot; right of it raises
        // the volume or picks the second.
        direction = point.x < tile.position.x ? -1 : 1;
    }
    if (isKeyRow(row))
    {
        startKeyChange(row, direction < 0 ? 0 : 1);
        return;
    }
    // The rows without halves pass 1 here, but change() ignores the direction for them.
    change(row, direction);
}

void SceneSettings::addStatusLines()
{
    // The status lines on a backing of their own, so that the menu behind never shows through
    // the words. Each line is a tile: the font sets lines edge to edge, too close to read.
    keysTile = new CCTile3DButton(this);
    keysTile->setupTile(RowWidth, MaxRowPitch);
    keysTile->setColour(RowColour, false);
    keysTile->setTileScale(1.0f, false);
    keysTile->drawOrder = RowDrawOrder;
    // The backing and the lines only show text: they have no callback and are not put into tiles.
    keysTile->enabled = false;
    for (CCTile3DButton *&line : statusLines)
    {
        line = new CCTile3DButton(this);
        line->setupTextTile(" ", MaxRowPitch * RowShare * TextShare, true, false);
        line->setTileScale(1.0f, false);
        line->drawOrder = RowDrawOrder + 1;
        line->enabled = false;
    }
}

void SceneSettings::layout()
{
    // Every row and two status lines fit the height: a wide, low window gets smaller rows.
    const float pitch = std::fmin(MaxRowPitch, camera->cameraHeight * 0.94f / (RowCount + 2.5f));
    // Sizes and text heights are set again only when the row height really changed; positions are
    // set on every call.
    const bool resized = std::fabs(pitch * RowShare - rowHeight) > 0.001f;
    rowHeight = pitch * RowShare;
    // The first row's centre is 0.9 of a pitch below the view's top edge. Half a row is 0.4, so
    // half a pitch stays free above it.
    const float top = camera->cameraHeight * 0.5f - pitch * 0.9f;
    for (int row = 0; row < RowCount; ++row)
    {
        if (resized)
        {
            rows[row]->setTileSize(RowWidth, rowHeight);
            rows[row]->setTextHeight(std::fmin(rowHeight * TextShare, RowWidth / MaxRowCharacters));
        }
        rows[row]->setPosition(0.0f, top - row * pitch, 0.0f);
    }
    // The status block takes the row text's size, wider than the rows where its longest line
    // needs it (a narrow window), and leaves a line's height between its two lines.
    const float textHeight = statusTextHeight();
    const float linePitch = textHeight * StatusLinePitch;
    // Two lines of 1.5 text heights and two paddings of 0.5 make four text heights. With text at
    // its largest share, 0.4 of a pitch, the block is 1.6 pitches high and the whole column ends
    // RowCount + 2.2 pitches below the top edge, within the RowCount + 2.5 that the pitch was
    // worked out for.
    const float blockHeight = linePitch * 2.0f + textHeight * StatusPadding * 2.0f;
    if (resized)
    {
        // Text 1.78 high gives the full 96 units, text 1.5 high gives 81, and at 1 the 54 units
        // needed are less than a row, so the block stays 64 wide.
        const float width = std::fmax(RowWidth, std::fmin(MaxStatusWidth, MaxStatusCharacters * textHeight));
        keysTile->setTileSize(width, blockHeight);
        for (CCTile3DButton *line : statusLines)
        {
            line->setTextHeight(textHeight);
        }
    }
    // Half a pitch under the last row's centre, which is 0.1 below its edge. The further 0.2 in
    // the next line puts the block 0.3 of a pitch under the row.
    const float below = top - (RowCount - 0.5f) * pitch;
    const float centre = below - pitch * 0.2f - blockHeight * 0.5f;
    keysTile->setPosition(0.0f, centre, 0.0f);
    placeStatusLines();
}

void SceneSettings::placeStatusLines()
{
    // One line stands in the middle of the block; two take its halves.
    const float centre = keysTile->position.y;
    // With two lines each moves 0.75 of a text height from the centre, so they stand 1.5 apart.
    // With one line both tiles share the centre, and the first of them is blank.
    const float offset = status.find('\n') != std::string::npos ? statusTextHeight() * StatusLinePitch * 0.5f : 0.0f;
    statusLines[0]->setPosition(0.0f, centre + offset, 0.0f);
    statusLines[1]->setPosition(0.0f, centre - offset, 0.0f);
}

void SceneSettings::rowText(int row, char *out, int size) const
{
    const CCUserSettings &settings = CCUserSettings::current();
    switch (row)
    {
    case RowEffects:
        // Rounded before the cast, which would otherwise cut a product just under 70 down to 69.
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
    case RowDefaultKeys:
        std::snprintf(out, size, "DEFAULT KEYS");
        break;
    case RowBack:
        std::snprintf(out, size, "BACK");
        break;
    default: {
        // "WALK UP   [W]  UP ": the chosen key in brackets on the selected row, "?" while
        // waiting for its new one.
        const CCKeyboard::Key action = actionOfRow(row);
        std::string slots[CCKeyBindings::SlotCount];
        for (int slot = 0; slot < CCKeyBindings::SlotCount; ++slot)
        {
            const bool chosen = row == selected && slot == selectedSlot;
            const std::string name = chosen && waitingRow == row ? "?" : keyName(settings.keys.key(action, slot));
            slots[slot] = chosen ? "[" + name + "]" : " " + name + " ";
        }
        // Padding to ten characters keeps the columns in line from row to row. Exactly two slots
        // are printed, so SlotCount must be at least 2 and a third slot would not show.
        std::snprintf(out, size, "%-10s %-10s %-10s", CCKeyBindings::title(action), slots[0].c_str(), slots[1].c_str());
        break;
    }
    }
}

void SceneSettings::refreshRows()
{
    for (int row = 0; row < RowCount; ++row)
    {
        char text[64];
        rowText(row, text, sizeof(text));
        // This runs on each update, so a text is set only when it differs from the one shown.
        if (!rows[row]->textModel || !CCText::equals(rows[row]->textModel->getText(), text))
        {
            rows[row]->setText(text, false, std::fmin(rowHeight * TextShare, RowWidth / MaxRowCharacters));
        }
        rows[row]->setColour(row == selected ? SelectedColour : RowColour, false);
    }
}

// Carries out a row's action. Only the volume rows use the direction. Cases that break are saved
// at the end; those that return change no stored setting here.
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
    case RowDefaultKeys:
        settings.keys.resetToDefaults();
        setStatus("EVERY KEY IS ITS DEFAULT AGAIN", White);
        break;
    case RowBack:
        close();
        return;
    default:
        // Only key rows get here. From the keyboard this changes the slot last chosen with left or
        // right.
        startKeyChange(row, selectedSlot);
        return;
    }
    saveSettings();
}

void SceneSettings::saveSettings()
{
    CCUserSettings &settings = CCUserSettings::current();
    settings.apply();
    settings.followFocus();
    if (!settings.save())
    {
        // A failed write is only reported: the change still holds for this run.
        std::printf("CCUserSettings: WARNING! Cannot write the settings file.\n");
    }
}

void SceneSettings::startKeyChange(int row, int slot)
{
    if (!open || !isKeyRow(row))
    {
        return;
    }
    selected = row;
    // Brings a slot outside the range to the nearest valid one.
    selectedSlot = slot < 0 ? 0 : (slot >= CCKeyBindings::SlotCount ? CCKeyBindings::SlotCount - 1 : slot);
    waitingRow = row;
    gKeyboard.takeKeyPress(); // the press that chose the row is not the new key
    setStatus(std::string("PRESS THE NEW KEY FOR ") + CCKeyBindings::title(actionOfRow(row)) +
                  "\nBACKSPACE KEEPS THE OLD ONE",
              White);
}

void SceneSettings::keyPressed(int code)
{
    if (waitingRow < 0)
    {
        return;
    }
    const CCKeyboard::Key action = actionOfRow(waitingRow);
    // Cleared before the outcome is known, so a refused key ends the wait too and the player has
    // to choose the row again.
    waitingRow = -1;
    CCUserSettings &settings = CCUserSettings::current();
    const std::string title = CCKeyBindings::title(action);
    // Read before bind(), which may replace this key; the messages below still need its old name.
    const std::string old = keyName(settings.keys.key(action, selectedSlot));
    CCKeyboard::Key other;
    switch (settings.keys.bind(action, selectedSlot, code, other))
    {
    case CCKeyBindings::Bound:
        setStatus(title + ": " + keyName(code), White);
        break;
    case CCKeyBindings::Swapped:
        // The pressed key was already in this action's other slot, so there is no second action to
        // name.
        if (other == action)
        {
            setStatus(title + ": ITS TWO KEYS SWAPPED", Swapped);
        }
        else
        {
            // If WALK UP gives up W for a key that another action holds, the second line says that
            // this action took W.
            setStatus(title + ": " + keyName(code) + "\nSWAPPED: " + CCKeyBindings::title(other) + " TOOK " + old,
                      Swapped);
        }
        break;
    case CCKeyBindings::Unchanged:
        setStatus(title + " HAS " + keyName(code) + " ALREADY", White);
        // Nothing was changed, so this case and the refusals leave without saving.
        return;
    case CCKeyBindings::RefusedOnlyKey:
        setStatus("REFUSED: " + keyName(code) + " IS THE ONLY KEY\nFOR " + CCKeyBindings::title(other), Refused);
        return;
    case CCKeyBindings::RefusedUnusable:
        setStatus("REFUSED: THE GAME CANNOT USE THAT KEY\n" + title + " KEEPS " + old, Refused);
        return;
    }
    saveSettings();
}

void SceneSettings::setStatus(const std::string &text, const CCColour &colour)
{
    // Kept even before the tiles exist, since placeStatusLines() looks in it for the line break.
    status = text;
    if (!keysTile)
    {
        return;
    }
    // A one-line text goes to the second tile, which then stands in the middle.
    const std::size_t lineBreak = text.find('\n');
    const bool twoLines = lineBreak != std::string::npos;
    // Only the first line break splits the text, so a message may have two lines at most.
    const std::string lines[2] = {twoLines ? text.substr(0, lineBreak) : std::string(),
                                  twoLines ? text.substr(lineBreak + 1) : text};
    for (int i = 0; i < 2; ++i)
    {
        statusLines[i]->setText(lines[i].empty() ? " " : lines[i].c_str(), false, statusTextHeight());
        statusLines[i]->setTextColour(colour);
    }
    placeStatusLines();
}

void SceneSettings::readKeys()
{
    // The counts are taken before the waiting check, so presses made during a key change cannot
    // move the selection afterwards.
    const int up = gKeyboard.takePresses(CCKeyboard::KeyUp);
    const int down = gKeyboard.takePresses(CCKeyboard::KeyDown);
    const int left = gKeyboard.takePresses(CCKeyboard::KeyLeft);
    const int right = gKeyboard.takePresses(CCKeyboard::KeyRight);
    const int enter = gKeyboard.takePresses(CCKeyboard::KeyEnter);
    if (waitingRow >= 0)
    {
        // Every key is a candidate now, whatever it did before.
        for (int key = 0; key < CCKeyboard::KeyCount; ++key)
        {
            gKeyboard.takePresses(static_cast<CCKeyboard::Key>(key));
        }
        const int code = gKeyboard.takeKeyPress();
        if (code != CCKeyboard::CodeNone)
        {
            keyPressed(code);
        }
        return;
    }
    const int was = selected;
    // Wraps at both ends: one press up on row 0 gives -1, and adding RowCount makes that the last
    // row. The inner remainder also handles more presses than there are rows.
    selected = ((selected + down - up) % RowCount + RowCount) % RowCount;
    if (selected != was)
    {
        // A newly reached row starts at its first key.
        selectedSlot = 0;
    }
    const bool volume = selected == RowEffects || selected == RowMusic;
    if (isKeyRow(selected))
    {
        if (left + right > 0)
        {
            // If both were pressed since the last update, right wins.
            selectedSlot = right > 0 ? 1 : 0;
        }
    }
    else if (left + right > 0 && (volume || selected == RowMuteUnfocused || selected == RowFullScreen))
    {
        if (volume)
        {
            // Each press counts as a step of its own, so quick presses between two updates are not
            // lost.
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
            // The switches flip once, however many presses came in.
            change(selected, 1);
        }
    }
    if (enter > 0)
    {
        if (gAudio)
        {
            gAudio->playEffect(CCTile3DButton::tapSoundPath, nullptr);
        }
        // Uses the selection as already moved above, so down and return in the same update act on
        // the new row.
        change(selected, 1);
    }
}

bool SceneSettings::updateScene(const CCFrameTime *time)
{
    if (open)
    {
        readKeys();
        // Asked again because readKeys() may have closed the overlay; refreshRows() would then set
        // the rows' full colours over the fade.
        if (open)
        {
            refreshRows();
        }
    }
    return CCSceneAppUI::updateScene(time);
}

// This and the next two overrides refuse drags and swipes without calling the base class, so the
// column neither scrolls nor turns.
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

// Aims the camera at the origin, the point around which layout() places the column.
void SceneSettings::lockCameraView()
{
    camera->targetLookAt.x = 0.0f;
    camera->targetLookAt.y = 0.0f;
    camera->updating = true;
}

void SceneSettings::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    // A refresh can come before setup() has made the rows, and layout() uses them without a check.
    if (rows[0])
    {
        layout();
        refreshRows();
    }
}

// Goes back one step at a time: the first press gives up a pending key change, the next closes the
// overlay. Once it is closing, the press is reported as not handled.
bool SceneSettings::handleBackButton()
{
    if (!open)
    {
        return false;
    }
    if (waitingRow >= 0)
    {
        waitingRow = -1;
        setStatus(HelpText, White);
        return true;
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
    // The scene must outlive the fade, so its deletion hangs on the end of the backdrop's. A tap
    // on the backdrop meanwhile calls close() again and stops at the check above.
    shadeTile->setColourAlpha(0.0f, true, new CCLazyFunctionCallback(this, [this] { deleteLater(); }));
    for (CCTile3DButton *tile : rows)
    {
        tile->setColourAlpha(0.0f, true);
        tile->setTextAlpha(0.0f, true);
        // A row that is fading out must not take another tap.
        tile->enabled = false;
    }
    keysTile->setColourAlpha(0.0f, true);
    for (CCTile3DButton *line : statusLines)
    {
        line->setTextAlpha(0.0f, true);
    }
}

float SceneSettings::statusTextHeight() const
{
    // The cap is 96 / 54 = 1.78, the same as the rows' 64 / 36, so both texts have one size.
    // Changing one of these four constants alone would part them.
    return std::fmin(rowHeight * TextShare, MaxStatusWidth / MaxStatusCharacters);
}
