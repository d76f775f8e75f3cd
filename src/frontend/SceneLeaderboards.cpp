#include "frontend/SceneLeaderboards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/CCAppManagerBase.h"
#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCSettings.h"
#include "engine/CCText.h"
#include "engine/CCTouchInput.h"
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
#include "ui/TileProfile.h"

namespace
{
constexpr int LeaderboardDrawOrder = 205;
constexpr float TabWidth = 0.3f;         // of the view width
constexpr float RecordHeight = 0.1f;     // of the view height
constexpr float RowTextHeight = 0.05f;   // of the view height
constexpr float FlagHeight = 0.075f;     // of the view height
constexpr float PhotoSize = 0.1f;        // of the view height
constexpr float PlatformSize = 0.1f;     // of the view height
constexpr float RowStartZ = -1000.0f;    // new rows rise from far behind the list
// Column centres in half view widths: rank, flag, photo, name, platform, score.
constexpr float ColumnX[6] = {-0.8f, -0.6f, -0.4f, 0.1f, 0.55f, 0.75f};
constexpr int MaxDeviceTypeLength = 32;
constexpr float NameMargin = 0.5f; // text heights kept free around a name
constexpr float MinNameShare = 0.6f; // of the row text height: names shrink no further
constexpr float LegendHeight = 0.04f;    // of the view height
constexpr float LegendWidthShare = 0.45f; // of the view width, for each half of the legend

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
    camera = new CCCameraAppUI();
    if (gEngine)
    {
        gEngine->addCamera(camera);
    }
    camera->setupViewport(0.0f, 0.1f, 1.0f, 0.85f);
}

SceneLeaderboards::~SceneLeaderboards() = default;

void SceneLeaderboards::destruct()
{
    // The row tiles go with the scene's objects.
    for (LeaderboardBoard &board : boards)
    {
        for (int i = 0; i < board.count(); ++i)
        {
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
    recordTile->setupTextTile("", RecordHeight * viewHeight(), true, false);
    recordTile->drawOrder = LeaderboardDrawOrder;
    recordTile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 0.0f});
    recordTile->setTileScale(1.0f, false);

    wonLegend = rowTextTile(this, LegendHeight * viewHeight());
    wonLegend->setText("won since last update");
    lostLegend = rowTextTile(this, LegendHeight * viewHeight());
    lostLegend->setText("lost since last update");
    for (CCTile3DButton *legend : {wonLegend, lostLegend})
    {
        legend->drawOrder = LeaderboardDrawOrder;
        legend->setTileScale(1.0f, false);
        legend->setTextAlpha(0.0f, false);
    }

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

bool SceneLeaderboards::startDragIfMoved(CCScreenTouch &touch, float delta[2])
{
    // The list only scrolls up and down: sideways movement never starts a drag.
    if (std::fabs(touch.totalDelta.y) > touchMovementTolerance.y)
    {
        dragging = true;
        verticalDrag = true;
        delta[0] = 0.0f;
        delta[1] += touch.totalDelta.y;
        return true;
    }
    return false;
}

bool SceneLeaderboards::touchCameraRotating(float, float)
{
    return false;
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
}

void SceneLeaderboards::lockCameraView()
{
    if (releaseScrolling || !camera)
    {
        return;
    }
    camera->targetLookAt.x = 0.0f;
    camera->targetLookAt.y = std::clamp(camera->targetLookAt.y, scrollLimitMinY, scrollLimitMaxY);
    camera->updating = true;
}

void SceneLeaderboards::show()
{
    LeaderboardBoard &board = boards[currentBoard];
    if (board.isEmpty())
    {
        requestBoard();
    }

    layoutTabs();
    if (wonLegend && !tabs.isEmpty())
    {
        // A line above the tabs, each half in its row colour.
        const CCTile3DButton *tab = tabs.first<CCTile3DButton>();
        // Each half of the line holds its words: smaller letters in a narrow view.
        for (CCTile3DButton *legend : {wonLegend, lostLegend})
        {
            legend->setTextHeight(LegendHeight * viewHeight());
            const float width = legend->getTextWidth();
            const float room = LegendWidthShare * viewWidth();
            if (width > room)
            {
                legend->setTextHeight(LegendHeight * viewHeight() * room / width);
            }
        }
        const float y = 4.0f * tab->collisionBounds.y + wonLegend->collisionBounds.y;
        wonLegend->setPosition(-0.25f * viewWidth(), y, 0.0f);
        lostLegend->setPosition(0.25f * viewWidth(), y, 0.0f);
        wonLegend->setTextColour(WonColour);
        lostLegend->setTextColour(LostColour);
    }

    const LeaderboardEntry *previous = nullptr;
    for (int i = 0; i < board.count(); ++i)
    {
        LeaderboardEntry &entry = *board.entry(i);
        fillRow(entry, i, previous);
        previous = &entry;
    }
    updateScrollLimits();
}

void SceneLeaderboards::hide()
{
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
    for (int i = 0; i < tabs.count; ++i)
    {
        CCTile3DButton *tab = tabs.get<CCTile3DButton>(i);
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
    requestBoard();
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

LeaderboardEntry *SceneLeaderboards::findEntry(int boardIndex, const char *userID) const
{
    if (boardIndex < 0 || boardIndex >= BoardCount)
    {
        return nullptr;
    }
    return boards[boardIndex].findEntry(userID);
}

const char *SceneLeaderboards::countryCodeOf(const char *userID) const
{
    const LeaderboardEntry *entry = findEntry(2, userID);
    if (!entry)
    {
        return nullptr;
    }
    return entry->countryCode.buffer ? entry->countryCode.buffer : "";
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
    recordTile->setTextAlpha(0.0f);
    recordTile->setTextAlpha(1.0f, true);
}

float SceneLeaderboards::viewWidth() const
{
    return camera ? camera->cameraWidth : 0.0f;
}

float SceneLeaderboards::viewHeight() const
{
    return camera ? camera->cameraHeight : 0.0f;
}

void SceneLeaderboards::layoutTabs()
{
    float total = 0.0f;
    for (int i = 0; i < tabs.count; ++i)
    {
        total += 2.0f * tabs.get<CCTile3DButton>(i)->collisionBounds.x;
    }
    float left = -0.5f * total;
    for (int i = 0; i < tabs.count; ++i)
    {
        CCTile3DButton *tab = tabs.get<CCTile3DButton>(i);
        tab->enabled = true;
        tab->setColourAlpha(i == currentBoard ? 1.0f : 0.5f, true);
        tab->setPositionX(left + tab->collisionBounds.x);
        tab->moveToY(2.0f * tab->collisionBounds.y);
        left += 2.0f * tab->collisionBounds.x;
    }
}

void SceneLeaderboards::createRow(LeaderboardEntry &entry)
{
    const float height = viewHeight();
    LeaderboardRow &row = entry.row;

    row.rank = rowTextTile(this, RowTextHeight * height);

    row.flag = new CCTile3DButton(this);
    row.flag->setupTile(1.0f, FlagHeight * height);
    // Invisible until a flag is set.
    row.flag->setColour(CCColour{1.0f, 1.0f, 1.0f, 0.0f});

    const bool hasProfile = isNumericID(entry.facebookID);
    row.photo = new TileProfile(this, PhotoSize * height, hasProfile ? entry.facebookID.buffer : "");
    if (hasProfile)
    {
        row.photo->requestPicture(2);
        addTile(row.photo);
        CCText address(CCSettings::current().facebookWebHost.buffer);
        address.append("/");
        address.append(entry.facebookID);
        row.photo->releasedCallbacks.add(new CCLazyFunctionCallback(row.photo, [page = std::string(address.buffer)] {
            CCAppManagerBase::WebBrowserOpen(page.c_str());
        }));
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

    for (CCTile3DButton *tile : {row.rank, row.flag, static_cast<CCTile3DButton *>(row.photo), row.name, row.platform,
                                 row.score})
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

    CCText text;
    LeaderboardText::rank(text, index + 1);
    row.rank->setText(text.buffer);

    CCText flag;
    if (countryFlagPath(flag, LeaderboardText::flagCode(entry)))
    {
        row.flag->setupTexturedHeight(FlagHeight * viewHeight(), flag.buffer, true);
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
    const CCTile3DButton *aboveColumns[6] = {above.rank, above.flag, above.photo, above.name, above.platform,
                                             above.score};
    for (int c = 0; c < 6; ++c)
    {
        columns[c]->moveTo(CCVector3{aboveColumns[c]->getTargetPosition().x, y, aboveRank.z});
    }
}

void SceneLeaderboards::fitNameText(LeaderboardRow &row, const char *name)
{
    // A long name in the wide pixel font would run over the photo and the platform icon:
    // it gets smaller text to fit between them.
    const float fullHeight = RowTextHeight * viewHeight();
    row.name->setText(name, false, fullHeight);
    const float halfWidth = 0.5f * viewWidth();
    const float centre = ColumnX[3] * halfWidth;
    const float left = ColumnX[2] * halfWidth + row.photo->collisionBounds.x;
    const float right = ColumnX[4] * halfWidth - 0.5f * PlatformSize * viewHeight();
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
    for (CCTile3DButton *tile : {row.rank, row.flag, static_cast<CCTile3DButton *>(row.photo), row.name, row.platform,
                                 row.score})
    {
        tile->deleteLater();
    }
    row = LeaderboardRow();
}
