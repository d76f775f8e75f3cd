#include "frontend/SceneLeaderboards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/CCAppManagerBase.h"
#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCPoint.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCSettings.h"
#include "engine/CCText.h"
#include "engine/CCTouchInput.h"
#include "engine/CCVector3.h"
#include "frontend/CountryFlags.h"
#include "frontend/LeaderboardText.h"
#include "frontend/PackagedFileLookup.h"
#include "frontend/PlayFlowInterface.h"
#include "frontend/SceneBackground.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureFontPage.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"
#include "ui/TileProfile.h"

namespace
{
constexpr int LeaderboardDrawOrder = 205;
constexpr float TabWidth = 0.3f;             // of the view width
constexpr float RecordHeight = 0.1f;         // of the view height
constexpr float RowTextHeight = 0.05f;       // of the view height
constexpr float FlagHeight = 0.075f;         // of the view height
constexpr float PhotoSize = 0.1f;            // of the view height
constexpr float RowPitch = 1.5f * PhotoSize; // from one row's centre to the next one's
constexpr float PlatformSize = 0.1f;         // of the view height
constexpr float RowStartZ = -1000.0f;        // new rows rise from far behind the list
// The list's viewport in window fractions: from below the flow's top lines to this bottom.
constexpr float ListTop = 0.1f;
constexpr float ListBottom = 0.95f;
// Column centres in half view widths: rank, flag, photo, name, platform, score.
constexpr float ColumnX[6] = {-0.8f, -0.6f, -0.4f, 0.1f, 0.55f, 0.75f};
constexpr int MaxDeviceTypeLength = 32;
constexpr float NameMargin = 0.5f;        // text heights kept free around a name
constexpr float MinNameShare = 0.6f;      // of the row text height: names shrink no further
constexpr float LegendHeight = 0.04f;     // of the view height
constexpr float LegendWidthShare = 0.45f; // of the view width, for each half of the legend
constexpr float WheelRowsPerNotch = 2.0f;
// A release moving faster than this (view heights a frame) is a flick: the list coasts on by
// the distance that speed covers in FlickFrames frames and eases to a stop.
constexpr float FlickMinSpeed = 0.004f;
constexpr float FlickFrames = 12.0f;
// The tallest view, height over width, whose rows still follow its height; taller ones size
// them by the width.
constexpr float TallestRowShape = 0.625f;

// In board order: the position here is the index that boardIndexOf and boardName use, so the three
// must change together.
const char *const tabPaths[SceneLeaderboards::BoardCount] = {
    "Resources/common/uimenu/ui_leaderboards_daily.png",
    "Resources/common/uimenu/ui_leaderboards_weekly.png",
    "Resources/common/uimenu/ui_leaderboards_alltime.png",
};

const CCColour WonColour{0.0f, 0.75f, 0.0f, 1.0f};
const CCColour LostColour{0.75f, 0.0f, 0.0f, 1.0f};

// Profile ids are numbers; anything else never reaches a picture request or a browser address.
bool isNumericID(const CCText &id)
{
    // An empty id has to be refused here, because the digit loop below would let it pass.
    if (id.length == 0 || id.length > 32)
    {
        return false;
    }
    for (int i = 0; i < id.length; ++i)
    {
        if (id.buffer[i] < '0' || id.buffer[i] > '9')
        {
            return false;
        }
    }
    return true;
}

// The packaged icon for a platform name, found whatever the case of the files on disk. Names
// are letters, digits, '_' and '-' only, so they stay one file name inside the icon folder.
bool platformIconPath(CCText &out, const CCText &deviceType)
{
    if (deviceType.length == 0 || deviceType.length > MaxDeviceTypeLength)
    {
        return false;
    }
    for (int i = 0; i < deviceType.length; ++i)
    {
        const char c = deviceType.buffer[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain)
        {
            return false;
        }
    }
    CCText path("Resources/common/uimenu/icon_platform_");
    path.append(deviceType);
    path.append(".png");
    // The whole path is lower-cased, folders included, so it may not exist as written. The lookup
    // puts the spelling on disk into out: "iOS" is searched for as icon_platform_ios.png.
    path.toLower();
    return findPackagedFileIgnoringCase(path.buffer, out);
}

CCTile3DButton *rowTextTile(CCSceneBase *scene, float height)
{
    CCTile3DButton *tile = new CCTile3DButton(scene);
    tile->setupTextTile(" ", height, true, false);
    tile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 0.0f});
    tile->setTextAlpha(1.0f, true);
    tile->setTextOutlined(true); // over the theme's background picture
    return tile;
}
}

SceneLeaderboards::SceneLeaderboards()
{
    createCamera(0.0f, ListTop, 1.0f, ListBottom - ListTop);
}

SceneLeaderboards::~SceneLeaderboards() = default;

void SceneLeaderboards::destruct()
{
    // The row tiles go with the scene's objects.
    for (LeaderboardBoard &board : boards)
    {
        for (int i = 0; i < board.count(); ++i)
        {
            // Entries outlive the tiles, so their pointers are cleared before the base class tears
            // the scene down. Otherwise exists() would still report a row whose tiles are gone.
            board.entry(i)->row = LeaderboardRow();
        }
    }
    tabs.freeList();
    CCSceneAppUI::destruct();
}

void SceneLeaderboards::setup()
{
    SceneBackground::fitCameraToBackground(camera);

    recordTile = new CCTile3DButton(this);
    recordTile->setupTextTile("", RecordHeight * rowUnit(), true, false);
    recordTile->drawOrder = LeaderboardDrawOrder;
    recordTile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 0.0f});
    recordTile->setTileScale(1.0f, false);

    wonLegend = rowTextTile(this, LegendHeight * rowUnit());
    wonLegend->setText("won since last update");
    lostLegend = rowTextTile(this, LegendHeight * rowUnit());
    lostLegend->setText("lost since last update");
    for (CCTile3DButton *legend : {wonLegend, lostLegend})
    {
        legend->drawOrder = LeaderboardDrawOrder;
        legend->setTileScale(1.0f, false);
        legend->setTextAlpha(0.0f, false);
    }
    emptyTile = rowTextTile(this, RowTextHeight * rowUnit());
    emptyTile->setText("no results yet");
    emptyTile->drawOrder = LeaderboardDrawOrder;
    emptyTile->setTextAlpha(0.0f, false);
    emptyTile->setTileScale(1.0f, false);
    emptyTile->setPosition(0.0f, 0.0f, 0.0f);

    CCTile3DButton **tabTiles[BoardCount] = {&dailyTab, &weeklyTab, &allTimeTab};
    for (int i = 0; i < BoardCount; ++i)
    {
        CCTile3DButton *tab = new CCTile3DButton(this);
        tab->setupTexturedWidth(TabWidth * viewWidth(), tabPaths[i], true);
        tab->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this, i] { selectBoard(i); }));
        addTile(tab);
        tabs.add(tab);
        tab->drawOrder = LeaderboardDrawOrder;
        tab->setColourAlpha(0.0f);
        tab->setTileScale(1.0f, false);
        tab->enabled = false;
        *tabTiles[i] = tab;
    }

    updateScrollLimits();
    lockCameraView();
}

bool SceneLeaderboards::handleTouches(const CCFrameTime *time)
{
    scrollByWheel();
    return CCSceneAppUI::handleTouches(time);
}

void SceneLeaderboards::scrollByWheel()
{
    const CCTouchInput *input = gEngine ? gEngine->touchInput.get() : nullptr;
    if (!shown || !camera || !input || input->wheelSteps == 0.0f)
    {
        return;
    }
    const CCPoint at = input->wheelPosition;
    if (at.x < camera->viewportX || at.x > camera->viewportX + camera->viewportWidth || at.y < camera->viewportY ||
        at.y > camera->viewportY + camera->viewportHeight)
    {
        return;
    }
    // Turning the wheel away from the player goes up the list, a few rows a notch.
    const float rowPitch = RowPitch * rowUnit();
    followingOwnRow = false;
    float &y = camera->targetLookAt.y;
    y = std::clamp(y + input->wheelSteps * WheelRowsPerNotch * rowPitch, scrollLimitMinY, scrollLimitMaxY);
    releaseScrolling = false;
    camera->updating = true;
}

bool SceneLeaderboards::startDragIfMoved(CCScreenTouch &touch, float delta[2])
{
    // The list only scrolls up and down: sideways movement never starts a drag.
    if (std::fabs(touch.totalDelta.y) > touchMovementTolerance.y)
    {
        followingOwnRow = false;
        dragging = true;
        verticalDrag = true;
        delta[0] = 0.0f;
        // The first step is the whole way from the press, so the list keeps to the pointer
        // (this frame's movement is already part of it).
        delta[1] = touch.position.y - touch.startPosition.y;
        return true;
    }
    return false;
}

bool SceneLeaderboards::touchCameraRotating(float, float)
{
    return false;
}

bool SceneLeaderboards::touchReleaseSwipe(CCScreenTouch &touch)
{
    // However long the list was held, a finger still moving when it lets go flicks it on.
    const float speed = averageRecentDelta(touch).y;
    if (!camera || std::fabs(speed) < FlickMinSpeed)
    {
        return false;
    }
    releaseScrolling = true;
    followingOwnRow = false;
    // Past an end it goes at most a quarter view further; it then eases back inside.
    const float overscroll = 0.5f * camera->halfVisibleHeight;
    float &y = camera->targetLookAt.y;
    y = std::clamp(y + speed * camera->visibleHeight * FlickFrames, scrollLimitMinY - overscroll,
                   scrollLimitMaxY + overscroll);
    camera->updating = true;
    return true;
}

void SceneLeaderboards::updateScrollLimits()
{
    CCSceneAppUI::updateScrollLimits();
    const LeaderboardBoard &board = boards[currentBoard];
    for (int i = board.count() - 1; i >= 0; --i)
    {
        const LeaderboardRow &row = board.entry(i)->row;
        if (row.exists())
        {
            scrollLimitMinY = std::min(0.0f, row.rank->getTargetPosition().y - row.rank->collisionBounds.y);
            break;
        }
    }
    scrollLimitMaxY = std::max(topLookAt(), scrollLimitMinY);
}

float SceneLeaderboards::topLookAt() const
{
    const int rows = std::min(boards[currentBoard].count(), MaxShownRows);
    const float pitch = RowPitch * rowUnit();
    const float half = camera ? 0.5f * camera->cameraHeight : 0.0f;
    // The first row is centred on the view; rows that all fit need no room made.
    if (pitch <= 0.0f || static_cast<float>(rows - 1) * pitch + 0.5f * PhotoSize * rowUnit() <= half)
    {
        return 0.0f;
    }
    const float wholeRows = std::floor(half / pitch - 0.5f);
    if (wholeRows < 0.0f)
    {
        return 0.0f;
    }
    // Up by less than a row shows the rows that fit; down by the rest shows one row more, when
    // the legend above the tabs stays in view.
    const float up = half - (wholeRows + 0.5f) * pitch;
    const float legendTop = wonLegend ? wonLegend->position.y + wonLegend->collisionBounds.y : half;
    return up - pitch + half >= legendTop ? up - pitch : up;
}

float SceneLeaderboards::ownRowLookAt() const
{
    const float top = topLookAt();
    const char *self = gPlayFlow ? gPlayFlow->localPlayerID() : nullptr;
    const LeaderboardBoard &board = boards[currentBoard];
    const int rows = std::min(board.count(), MaxShownRows);
    const float pitch = RowPitch * rowUnit();
    if (!self || !*self || !camera || pitch <= 0.0f)
    {
        return top;
    }
    for (int i = 0; i < rows; ++i)
    {
        if (board.entry(i)->userID == self)
        {
            const float below = static_cast<float>(i) * pitch + 0.5f * PhotoSize * rowUnit() -
                                (0.5f * camera->cameraHeight - top);
            return below > 0.0f ? top - std::ceil(below / pitch - 0.001f) * pitch : top;
        }
    }
    return top;
}

void SceneLeaderboards::followOwnRow()
{
    if (!followingOwnRow || !camera)
    {
        return;
    }
    releaseScrolling = false;
    camera->targetLookAt.y = ownRowLookAt();
    camera->updating = true;
}

void SceneLeaderboards::lockCameraView()
{
    if (releaseScrolling || !camera)
    {
        return;
    }
    camera->targetLookAt.x = 0.0f;
    // Depends on limits that are up to date, so updateScrollLimits goes first. std::clamp also
    // requires that the minimum is not above the maximum.
    camera->targetLookAt.y = std::clamp(camera->targetLookAt.y, scrollLimitMinY, scrollLimitMaxY);
    camera->updating = true;
}

void SceneLeaderboards::show()
{
    if (!shown)
    {
        // What was kept may be from before the last match: ask for the latest on every opening.
        shown = true;
        followingOwnRow = true;
        requestBoard();
    }
    LeaderboardBoard &board = boards[currentBoard];
    layoutTabs();
    if (wonLegend && !tabs.isEmpty())
    {
        // A line above the tabs, each half in its row colour.
        const CCTile3DButton *tab = tabs.first();
        // Each half of the line holds its words: smaller letters in a narrow view.
        for (CCTile3DButton *legend : {wonLegend, lostLegend})
        {
            legend->fitTextHeight(LegendHeight * rowUnit(), LegendWidthShare * viewWidth());
        }
        const float y = 4.0f * tab->collisionBounds.y + wonLegend->collisionBounds.y;
        wonLegend->setPosition(-0.25f * viewWidth(), y, 0.0f);
        lostLegend->setPosition(0.25f * viewWidth(), y, 0.0f);
        // A board with no rows has nothing to colour: the legend would sit over "no results yet".
        const float legendAlpha = board.isEmpty() ? 0.0f : 1.0f;
        CCColour won = WonColour;
        CCColour lost = LostColour;
        won.alpha = legendAlpha;
        lost.alpha = legendAlpha;
        wonLegend->setTextColour(won);
        lostLegend->setTextColour(lost);
    }
    showEmptyText(board.isEmpty());

    const int rows = std::min(board.count(), MaxShownRows);
    const LeaderboardEntry *previous = nullptr;
    for (int i = 0; i < rows; ++i)
    {
        LeaderboardEntry &entry = *board.entry(i);
        fillRow(entry, i, previous);
        previous = &entry;
    }
    // Players who fell below the shown rows leave the screen.
    for (int i = rows; i < board.count(); ++i)
    {
        deleteRow(*board.entry(i));
    }
    updateScrollLimits();
    followOwnRow();
}

void SceneLeaderboards::hide()
{
    shown = false;
    followingOwnRow = false;
    showEmptyText(false);
    if (recordTile)
    {
        recordTile->setTextAlpha(0.0f, true);
    }
    for (CCTile3DButton *legend : {wonLegend, lostLegend})
    {
        if (legend)
        {
            legend->setTextAlpha(0.0f, true);
        }
    }
    for (int i = 0; i < tabs.count(); ++i)
    {
        CCTile3DButton *tab = tabs.get(i);
        tab->setColourAlpha(0.0f, true);
        tab->enabled = false;
    }
    LeaderboardBoard &board = boards[currentBoard];
    for (int i = 0; i < board.count(); ++i)
    {
        deleteRow(*board.entry(i));
    }
    updateScrollLimits();
    lockCameraView();
}

void SceneLeaderboards::selectBoard(int index)
{
    if (index == currentBoard || index < 0 || index >= BoardCount)
    {
        return;
    }
    hide();
    currentBoard = index;
    show();
}

void SceneLeaderboards::requestBoard()
{
    // The flow sends it only while connected.
    if (gPlayFlow)
    {
        gPlayFlow->requestLeaderboards(boardName(currentBoard));
    }
}

int SceneLeaderboards::boardIndexOf(const json_t *update)
{
    const json_t *type = json_is_object(update) ? json_object_get(update, "type") : nullptr;
    const char *name = json_is_string(type) ? json_string_value(type) : "";
    if (std::strcmp(name, "daily") == 0)
    {
        return 0;
    }
    if (std::strcmp(name, "weekly") == 0)
    {
        return 1;
    }
    // A missing, non-string or unknown type also lands on the all-time board.
    return 2;
}

const char *SceneLeaderboards::boardName(int index)
{
    switch (index)
    {
    case 0:
        return "daily";
    case 1:
        return "weekly";
    default:
        return "all";
    }
}

void SceneLeaderboards::addEntry(int boardIndex, const json_t *json)
{
    if (boardIndex >= 0 && boardIndex < BoardCount)
    {
        boards[boardIndex].addEntry(json);
    }
}

void SceneLeaderboards::addEntries(int boardIndex, const json_t *entries)
{
    if (boardIndex < 0 || boardIndex >= BoardCount)
    {
        return;
    }
    LeaderboardBoard::Removed removed = boards[boardIndex].addReply(entries, true);
    for (auto &entry : removed)
    {
        deleteRow(*entry);
        if (boardIndex == 2)
        {
            std::string id(entry->userID.buffer, static_cast<size_t>(entry->userID.length));
            knownPlayers[id] = std::move(entry);
        }
    }
}

LeaderboardEntry *SceneLeaderboards::findEntry(int boardIndex, const char *userID) const
{
    if (boardIndex < 0 || boardIndex >= BoardCount)
    {
        return nullptr;
    }
    LeaderboardEntry *entry = boards[boardIndex].findEntry(userID);
    if (!entry && boardIndex == 2 && userID)
    {
        const auto known = knownPlayers.find(userID);
        entry = known == knownPlayers.end() ? nullptr : known->second.get();
    }
    return entry;
}

const char *SceneLeaderboards::countryCodeOf(const char *userID) const
{
    const LeaderboardEntry *entry = findEntry(2, userID);
    if (!entry)
    {
        return nullptr;
    }
    return entry->countryCode.cString();
}

void SceneLeaderboards::showPlayerRecord(float y, const char *userID)
{
    const LeaderboardEntry *entry = findEntry(2, userID);
    if (!entry || !recordTile)
    {
        return;
    }
    recordTile->setPosition(0.0f, y, 0.0f);
    CCText text;
    text.appendInt(entry->wins);
    text.append(" / ");
    text.appendInt(entry->losses);
    recordTile->setText(text.buffer);
    recordTile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
    // Set to zero first so that the text comes in from invisible on repeated calls too.
    recordTile->setTextAlpha(0.0f);
    recordTile->setTextAlpha(1.0f, true);
}

float SceneLeaderboards::viewWidth() const
{
    return camera ? camera->cameraWidth : 0.0f;
}

float SceneLeaderboards::viewHeight() const
{
    // Sizes are fractions of the list's full height, however much the flow's lines take off
    // its top, so that rows look the same whatever the lines above them need.
    if (!camera || camera->viewportHeight <= 0.0f)
    {
        return 0.0f;
    }
    return camera->cameraHeight * (ListBottom - ListTop) / camera->viewportHeight;
}

float SceneLeaderboards::rowUnit() const
{
    return std::min(viewHeight(), TallestRowShape * viewWidth());
}

void SceneLeaderboards::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    if (recordTile)
    {
        recordTile->setTextHeight(RecordHeight * rowUnit());
    }
    if (emptyTile)
    {
        emptyTile->setTextHeight(RowTextHeight * rowUnit());
    }
    if (!shown)
    {
        return;
    }
    LeaderboardBoard &board = boards[currentBoard];
    for (int i = 0; i < board.count(); ++i)
    {
        deleteRow(*board.entry(i));
    }
    show();
    // Where they were heading, at once: a window being dragged to a new size would otherwise
    // keep the rows rising from behind the list.
    for (int i = 0; i < board.count(); ++i)
    {
        const LeaderboardRow &row = board.entry(i)->row;
        if (!row.exists())
        {
            continue;
        }
        for (CCTile3DButton *tile :
             {row.rank, row.flag, static_cast<CCTile3DButton *>(row.photo), row.name, row.platform, row.score})
        {
            const CCVector3 target = tile->getTargetPosition();
            tile->setPosition(target.x, target.y, target.z);
        }
    }
    updateScrollLimits();
    followOwnRow();
    lockCameraView();
}

void SceneLeaderboards::keepClearAbove(float top)
{
    if (!camera)
    {
        return;
    }
    top = std::clamp(top, ListTop, 0.5f);
    if (std::fabs(top - camera->viewportY) < 0.001f)
    {
        return;
    }
    camera->setupViewport(0.0f, top, 1.0f, ListBottom - top);
    if (camera->cameraWidth > 0.0f)
    {
        camera->setCameraWidth(camera->cameraWidth, false);
    }
    camera->updating = true;
    // A new height moves the bottom edge: the rows' resting places move with it.
    updateScrollLimits();
    followOwnRow();
    lockCameraView();
}

void SceneLeaderboards::showEmptyText(bool empty)
{
    if (emptyTile)
    {
        emptyTile->setTextAlpha(empty ? 1.0f : 0.0f, true);
    }
}

void SceneLeaderboards::layoutTabs()
{
    float total = 0.0f;
    for (int i = 0; i < tabs.count(); ++i)
    {
        total += 2.0f * tabs.get(i)->collisionBounds.x;
    }
    float left = -0.5f * total;
    for (int i = 0; i < tabs.count(); ++i)
    {
        CCTile3DButton *tab = tabs.get(i);
        tab->enabled = true;
        tab->setColourAlpha(i == currentBoard ? 1.0f : 0.5f, true);
        tab->setPositionX(left + tab->collisionBounds.x);
        tab->moveToY(2.0f * tab->collisionBounds.y);
        left += 2.0f * tab->collisionBounds.x;
    }
}

void SceneLeaderboards::createRow(LeaderboardEntry &entry)
{
    const float height = rowUnit();
    LeaderboardRow &row = entry.row;

    row.rank = rowTextTile(this, RowTextHeight * height);

    row.flag = new CCTile3DButton(this);
    row.flag->setupTile(1.0f, FlagHeight * height);
    // Invisible until a flag is set.
    row.flag->setColour(CCColour{1.0f, 1.0f, 1.0f, 0.0f});

    const bool hasProfile = isNumericID(entry.facebookID);
    row.photo = new TileProfile(this, PhotoSize * height, hasProfile ? entry.facebookID.buffer : "");
    row.photo->showFaceOf(entry.userID.buffer);
    if (hasProfile)
    {
        row.photo->requestPicture(2);
        addTile(row.photo);
        CCText address(CCSettings::current().facebookWebHost.buffer);
        address.append("/");
        address.append(entry.facebookID);
        row.photo->releasedCallbacks.add(new CCLazyFunctionCallback(
            row.photo, [page = std::string(address.buffer)] { CCAppManagerBase::WebBrowserOpen(page.c_str()); }));
    }

    row.name = rowTextTile(this, RowTextHeight * height);

    row.platform = new CCTile3DButton(this);
    CCText icon;
    if (platformIconPath(icon, entry.deviceType))
    {
        row.platform->setupTexturedFit(PlatformSize * height, PlatformSize * height, icon.buffer, false);
    }
    else
    {
        row.platform->shouldRender = false;
    }

    row.score = rowTextTile(this, RowTextHeight * height);

    for (CCTile3DButton *tile :
         {row.rank, row.flag, static_cast<CCTile3DButton *>(row.photo), row.name, row.platform, row.score})
    {
        tile->drawOrder = LeaderboardDrawOrder;
        tile->setTileScale(1.0f, false);
        tile->setPosition(tile->position.x, -0.5f * height, RowStartZ);
    }
}

void SceneLeaderboards::fillRow(LeaderboardEntry &entry, int index, const LeaderboardEntry *previous)
{
    const bool created = !entry.row.exists();
    if (created)
    {
        createRow(entry);
    }
    LeaderboardRow &row = entry.row;
    CCTile3DButton *columns[6] = {row.rank, row.flag, row.photo, row.name, row.platform, row.score};
    const float halfWidth = 0.5f * viewWidth();
    for (int c = 0; c < 6; ++c)
    {
        columns[c]->setPositionX(ColumnX[c] * halfWidth);
    }
    fillRowTexts(entry, index);
    colourRow(entry, created);
    placeRow(row, previous);
}

void SceneLeaderboards::fillRowTexts(LeaderboardEntry &entry, int index)
{
    LeaderboardRow &row = entry.row;
    CCText text;
    LeaderboardText::rank(text, index + 1);
    row.rank->setText(text.buffer);

    CCText flag;
    if (PlayerIdentity::countryFlagPath(flag, LeaderboardText::flagCode(entry)))
    {
        row.flag->setupTexturedHeight(FlagHeight * rowUnit(), flag.buffer, true);
        row.flag->setColourAlpha(1.0f, true);
    }

    LeaderboardText::name(text, entry);
    // A name cut to its longest length says so.
    if (!entry.name.isEmpty() && text.length < entry.name.length)
    {
        text.append("...");
    }
    fitNameText(row, text.buffer);
    LeaderboardText::score(text, entry);
    row.score->setText(text.buffer);
}

void SceneLeaderboards::colourRow(const LeaderboardEntry &entry, bool created)
{
    const LeaderboardRow &row = entry.row;
    // A new colour ends a flash, so the player's own row starts flashing again after one.
    bool recoloured = false;
    for (CCTile3DButton *tile : {row.rank, row.name, row.score})
    {
        if (entry.wonSince)
        {
            tile->setTextColour(WonColour, true);
            recoloured = true;
        }
        else if (entry.lostSince)
        {
            tile->setTextColour(LostColour, true);
            recoloured = true;
        }
    }
    const char *self = gPlayFlow ? gPlayFlow->localPlayerID() : nullptr;
    if ((created || recoloured) && self && *self && entry.userID == self)
    {
        for (CCTile3DButton *tile : {row.rank, row.name, row.score})
        {
            tile->setTextFlash(true);
        }
    }
}

void SceneLeaderboards::placeRow(const LeaderboardRow &row, const LeaderboardEntry *previous)
{
    CCTile3DButton *columns[6] = {row.rank, row.flag, row.photo, row.name, row.platform, row.score};
    if (!previous)
    {
        for (CCTile3DButton *tile : columns)
        {
            tile->moveToYZ(0.0f, 0.0f);
        }
        return;
    }
    const LeaderboardRow &above = previous->row;
    const CCVector3 aboveRank = above.rank->getTargetPosition();
    const float y = aboveRank.y - above.photo->collisionBounds.y - 2.0f * row.photo->collisionBounds.y;
    const CCTile3DButton *aboveColumns[6] = {above.rank, above.flag,     above.photo,
                                             above.name, above.platform, above.score};
    for (int c = 0; c < 6; ++c)
    {
        columns[c]->moveTo(CCVector3{aboveColumns[c]->getTargetPosition().x, y, aboveRank.z});
    }
}

void SceneLeaderboards::fitNameText(LeaderboardRow &row, const char *name)
{
    // A long name in the wide pixel font would run over the photo and the platform icon:
    // it gets smaller text to fit between them.
    const float fullHeight = RowTextHeight * rowUnit();
    row.name->setText(name, false, fullHeight);
    const float halfWidth = 0.5f * viewWidth();
    const float centre = ColumnX[3] * halfWidth;
    const float left = ColumnX[2] * halfWidth + row.photo->collisionBounds.x;
    const float right = ColumnX[4] * halfWidth - 0.5f * PlatformSize * rowUnit();
    const float room = 2.0f * std::min(centre - left, right - centre) - NameMargin * fullHeight;
    const float width = row.name->getTextWidth();
    if (room > 0.0f && width > room)
    {
        // Down to a readable size; a name still too long is cut with "..." before the icon.
        const float height = std::max(fullHeight * room / width, MinNameShare * fullHeight);
        const CCPrimitiveText *text = row.name->textModel->primitive;
        if (text && text->font)
        {
            CCText fitted;
            text->font->fitToWidth(name, height, room, fitted);
            row.name->setText(fitted.buffer, false, height);
        }
        else
        {
            row.name->setTextHeight(height);
        }
    }
}

void SceneLeaderboards::deleteRow(LeaderboardEntry &entry)
{
    LeaderboardRow &row = entry.row;
    if (!row.exists())
    {
        return;
    }
    removeTile(row.photo);
    for (CCTile3DButton *tile :
         {row.rank, row.flag, static_cast<CCTile3DButton *>(row.photo), row.name, row.platform, row.score})
    {
        tile->deleteLater();
    }
    row = LeaderboardRow();
}
