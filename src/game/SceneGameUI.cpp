#include "game/SceneGameUI.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScalarHelpers.h"
#include "engine/CCTimer.h"
#include "game/GameFlowInterface.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameDirevezod.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCTextureFontPage.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"
#include "ui/TileProfile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
const char *const kHealthIcon = "Resources/common/uigame/ui_health_icon.png";
const char *const kHealthBar = "Resources/common/uigame/ui_health_bar.png";
const char *const kHealthEnergy = "Resources/common/uigame/ui_health_bar_energy.png";
const char *const kFireIcon = "Resources/common/uigame/ui_fire_icon.png";
const char *const kFireCharge = "Resources/common/uigame/ui_fire_charge.png";
const char *const kWin = "Resources/common/uigame/ui_win.png";
const char *const kLose = "Resources/common/uigame/ui_lose.png";
const char *const kFight = "Resources/common/uigame/ui_fight.png";
const char *const kBack = "Resources/common/uimenu/ui_back.png";

// Sizes are fractions of the view width (W) or height (H).
constexpr float kIconWidth = 0.05f;     // of W
constexpr float kProfileSize = 0.1f;    // of W
constexpr float kFlagWidth = 0.1f;      // of W
constexpr float kBackWidth = 0.075f;    // of W
constexpr float kBannerWidth = 0.2f;    // of W
constexpr float kTimerHeight = 0.05f;   // of the narrower of W and H
constexpr float kTimerRoom = 0.11f;     // of W, left of the back button
constexpr float kNameHeight = 0.03f;    // of H at most
constexpr float kNameGap = 0.02f;       // of W kept free between the two names
constexpr float kNoticeHeight = 0.045f; // of H
constexpr float kNoticeWidth = 0.9f;    // of W at most: long notices get smaller
constexpr float kNoticeBelow = 0.2f;    // of H under the middle, clear of the banner
// A dark band behind the notice, so that it reads on every theme's floor.
const CCColour kNoticeBand{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kNoticeBandHeight = 1.8f; // of the text height

constexpr float kAnimationSeconds = 0.25f;
constexpr float kPulseScale = 1.5f;
constexpr float kBannerScale = 2.0f;
constexpr float kResultHoldSeconds = 5.0f;
constexpr float kFightHoldSeconds = 2.0f;
// Of a banner's hold: at full strength first, fading out in the rest.
constexpr float kBannerStayShare = 0.7f;
// Anything a timer could sensibly show; keeps the conversion to int defined for
// any input.
constexpr float kTimerLimit = 1.0e6f;

// Relative draw orders: the energy lies over the bar, the icons over both (a
// pulsing icon overlaps them), the buttons and the banner over everything.
constexpr int kBarOrder = 201;
constexpr int kEnergyOrder = 202;
constexpr int kChargeOrder = 202;
constexpr int kIconOrder = 203;
constexpr int kButtonOrder = 204;
constexpr int kBannerOrder = 205;

const CCColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

CCTile3DButton *imageTile(CCSceneBase *scene, const char *file, float width, float height, int drawOrder)
{
    CCTile3DButton *tile = new CCTile3DButton(scene);
    if (width > 0.0f)
    {
        tile->setupTexturedWidth(width, file);
    }
    else
    {
        tile->setupTexturedHeight(height, file);
    }
    tile->colourInterpolator.setDuration(kAnimationSeconds);
    tile->scaleInterpolator.setDuration(kAnimationSeconds);
    tile->drawOrder = drawOrder;
    tile->shouldRender = false;
    return tile;
}

bool curveMoving(const CCInterpolatorSin2Curve &curve)
{
    return !curve.isIdle() && (curve.amount != 1.0f || *curve.current != curve.target);
}

bool isScaling(const CCTile3DButton *tile)
{
    const auto &scale = tile->scaleInterpolator;
    return curveMoving(scale.x) || curveMoving(scale.y) || curveMoving(scale.z);
}

// Grows the icon and lets it settle back; a pulse asked for while one runs is
// dropped.
void pulse(CCTile3DButton *icon)
{
    if (!icon || isScaling(icon))
    {
        return;
    }
    icon->setTileScale(kPulseScale, true, new CCLazyFunctionCallback(icon, [icon] { icon->setTileScale(1.0f, true); }));
}

void setShown(CCTile3DButton *tile, bool shown)
{
    if (tile)
    {
        tile->shouldRender = shown;
    }
}
} // namespace

SceneGameUI::SceneGameUI(SceneGameDirevezod *arena) : SceneArenaOverlay(arena), lastTimerValue(INT_MIN)
{
    // The rows hang from the view's bottom corners and the buttons from its top
    // ones, all measured from the centre: a new window shape must keep the view
    // centred there, not its top edge in place.
    cameraCentred = true;
}

void SceneGameUI::destruct()
{
    // The arena may outlive this scene by a frame: it must not report to a
    // deleted HUD.
    if (SceneGameDirevezod *owner = arenaScene())
    {
        if (owner->hud == static_cast<GameHUDInterface *>(this))
        {
            owner->hud = nullptr;
        }
    }
    CCSceneAppUI::destruct();
    for (RowTiles &row : rowTiles)
    {
        row = RowTiles();
    }
    backButton = nullptr;
    banner = nullptr;
    timerLabel = nullptr;
    noticeLabel = nullptr;
}

float SceneGameUI::viewHeight() const
{
    return camera ? camera->cameraHeight : viewWidth;
}

void SceneGameUI::setup()
{
    camera->setCameraWidth(viewWidth, false);
    const float width = camera->cameraWidth;
    const float height = viewHeight();

    for (int row = 0; row < rowCount; ++row)
    {
        createRow(row);
    }

    backButton = imageTile(this, kBack, width * kBackWidth, 0.0f, kButtonOrder);
    backButton->shouldRender = true;
    backButton->releasedCallbacks.add(new CCLazyFunctionCallback(this, [] {
        if (gGameFlow)
        {
            gGameFlow->handleBackButton();
        }
    }));
    // Tested first, before anything that might later share its corner.
    tiles.insert(backButton, 0);

    banner = new CCTile3DButton(this);
    banner->drawOrder = kBannerOrder;
    banner->shouldRender = false;

    timerLabel = new CCTile3DButton(this);
    timerLabel->setText("", false, height * kTimerHeight);
    timerLabel->setTextColour(kWhite);
    timerLabel->setTextOutlined(true);
    timerLabel->setTileScale(1.0f, false);
    timerLabel->drawOrder = kButtonOrder;

    noticeLabel = new CCTile3DButton(this);
    noticeLabel->setupTextTile(" ", height * kNoticeHeight);
    noticeLabel->setColour(kNoticeBand);
    noticeLabel->setTextColour(kWhite);
    noticeLabel->setTileScale(1.0f, false);
    noticeLabel->drawOrder = kBannerOrder;
    noticeLabel->shouldRender = false;

    layout();
}

void SceneGameUI::createRow(int row)
{
    const float width = camera->cameraWidth;
    RowTiles &parts = rowTiles[row];
    parts.healthIcon = imageTile(this, kHealthIcon, width * kIconWidth, 0.0f, kIconOrder);
    const float iconHeight = parts.healthIcon->collisionBounds.y * 2.0f;
    parts.healthBar = imageTile(this, kHealthBar, 0.0f, iconHeight, kBarOrder);
    parts.healthEnergy = imageTile(this, kHealthEnergy, 0.0f, iconHeight, kEnergyOrder);
    parts.fireIcon = imageTile(this, kFireIcon, width * kIconWidth, 0.0f, kIconOrder);
    for (CCTile3DButton *&charge : parts.fireCharge)
    {
        charge = imageTile(this, kFireCharge, 0.0f, iconHeight, kChargeOrder);
    }
    if (row == 1)
    {
        // The opponent's row is the mirror image of the player's; the energy is
        // mirrored each time it is cut to the health left.
        parts.healthIcon->flipTileTextureX();
        parts.healthBar->flipTileTextureX();
        parts.fireIcon->flipTileTextureX();
    }

    parts.countryFlag = new CCTile3DButton(this);
    parts.countryFlag->drawOrder = kIconOrder;
    parts.countryFlag->shouldRender = false;

    parts.nameLabel = new CCTile3DButton(this);
    parts.nameLabel->setText("", false, viewHeight() * kNameHeight);
    parts.nameLabel->setTextColour(kWhite);
    parts.nameLabel->setTextOutlined(true);
    parts.nameLabel->setTileScale(1.0f, false);
    parts.nameLabel->drawOrder = kButtonOrder;
    parts.nameLabel->shouldRender = false;

    createProfileTile(row, "me");
}

void SceneGameUI::createProfileTile(int row, const char *user)
{
    RowTiles &parts = rowTiles[row];
    bool shown = false;
    if (parts.profileTile)
    {
        shown = parts.profileTile->shouldRender;
        parts.profileTile->deleteLater();
    }
    TileProfile *tile = new TileProfile(this, camera->cameraWidth * kProfileSize, user);
    tile->shouldRender = shown;
    // The profile reply names the player better than the id the server uses.
    tile->setInfoLoadedCallback(new CCLazyFunctionCallback(tile, [this, tile, row] {
        if (rowTiles[row].profileTile == tile && !tile->name.isEmpty())
        {
            setRowName(row, tile->name.buffer, rowUserID(row));
            layoutRow(row);
        }
    }));
    parts.profileTile = tile;
}

void SceneGameUI::setRowName(int row, const char *name, const char *userID)
{
    CCText shown;
    PlayerIdentity::displayName(shown, name, userID);
    rowTiles[row].nameLabel->setText(shown.cString(), true);
}

void SceneGameUI::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    layout();
}

void SceneGameUI::layout()
{
    if (!camera || !backButton)
    {
        return;
    }
    const float halfWidth = camera->cameraWidth * 0.5f;
    const float halfHeight = viewHeight() * 0.5f;
    backButton->setPosition(halfWidth - backButton->collisionBounds.x, halfHeight - backButton->collisionBounds.y,
                            0.0f);
    placeTimer();
    placeNotice();
    banner->setPosition(0.0f, 0.0f, 0.0f);
    for (int row = 0; row < rowCount; ++row)
    {
        layoutRow(row);
    }
}

void SceneGameUI::layoutRow(int row)
{
    RowTiles &parts = rowTiles[row];
    // Row 0 grows rightwards from the bottom left corner, row 1 leftwards from
    // the bottom right.
    const bool leftRow = row == 0;
    const float corner = leftRow ? -1.0f : 1.0f;
    const float halfWidth = camera->cameraWidth * 0.5f;
    const float bottom = -viewHeight() * 0.5f;

    TileProfile *profile = parts.profileTile;
    profile->setPosition(corner * (halfWidth - profile->collisionBounds.x), bottom + profile->collisionBounds.y, 0.0f);
    parts.countryFlag->positionTileAbove(profile);

    const float inward = -corner;
    parts.fireIcon->setPosition(profile->position.x +
                                    inward * (profile->collisionBounds.x + parts.fireIcon->collisionBounds.x),
                                bottom + parts.fireIcon->collisionBounds.y, 0.0f);
    const CCTile3DButton *previous = parts.fireIcon;
    for (CCTile3DButton *charge : parts.fireCharge)
    {
        leftRow ? charge->positionTileRight(previous) : charge->positionTileLeft(previous);
        previous = charge;
    }
    parts.healthIcon->positionTileAbove(parts.fireIcon);
    leftRow ? parts.healthBar->positionTileRight(parts.healthIcon)
            : parts.healthBar->positionTileLeft(parts.healthIcon);
    fitEnergy(row, rows[row].health);

    // The name sits on the health icon, flush with its outer edge.
    CCTile3DButton *name = parts.nameLabel;
    const CCTile3DButton *icon = parts.healthIcon;
    fitName(name, std::fabs(icon->position.x) + icon->collisionBounds.x - camera->cameraWidth * kNameGap * 0.5f);
    name->setPosition(icon->position.x + corner * (icon->collisionBounds.x - name->collisionBounds.x),
                      icon->position.y + icon->collisionBounds.y + name->collisionBounds.y, 0.0f);
}

void SceneGameUI::fitName(CCTile3DButton *name, float room) const
{
    // Each name keeps to its half of the bottom edge: at the rows' height the two would run
    // into each other in a narrow window, so a name too long for its half gets smaller.
    name->fitTextHeight(viewHeight() * kNameHeight, room, true);
}

void SceneGameUI::fitEnergy(int row, float ratio)
{
    RowTiles &parts = rowTiles[row];
    CCTile3DButton *energy = parts.healthEnergy;
    const CCTile3DButton *bar = parts.healthBar;
    ratio = clampFloat(ratio, 0.0f, 1.0f);
    const float barWidth = bar->collisionBounds.x * 2.0f;
    energy->setTileSize(barWidth * ratio, bar->collisionBounds.y * 2.0f);
    if (energy->tileSquare)
    {
        energy->tileSquare->setTextureUVs(0.0f, 0.0f, ratio, 1.0f);
    }
    const float inner = row == 0 ? -1.0f : 1.0f; // the bar's end next to the icon
    if (row == 1)
    {
        energy->flipTileTextureX();
    }
    energy->setPosition(bar->position.x + inner * (bar->collisionBounds.x - energy->collisionBounds.x), bar->position.y,
                        bar->position.z);
}

void SceneGameUI::placeTimer()
{
    if (!timerLabel)
    {
        return;
    }
    // The timer shares the top edge with the menu's lines, which keep to the left of its right
    // fifth: sized by the narrower side and held within that room, it stays clear of them at
    // every shape (the height alone would grow it across them in a tall window).
    const float width = camera->cameraWidth;
    timerLabel->fitTextHeight(std::min(width, viewHeight()) * kTimerHeight, width * kTimerRoom, true);
    if (backButton)
    {
        timerLabel->positionTileLeft(backButton);
        return;
    }
    timerLabel->setPosition(camera->cameraWidth * 0.5f - timerLabel->collisionBounds.x,
                            viewHeight() * 0.5f - timerLabel->collisionBounds.y, 0.0f);
}

void SceneGameUI::placeNotice()
{
    if (!noticeLabel)
    {
        return;
    }
    noticeLabel->fitTextHeight(viewHeight() * kNoticeHeight, camera->cameraWidth * kNoticeWidth);
    noticeLabel->setTileSize(noticeLabel->getTextWidth() + noticeLabel->getTextHeight(),
                             noticeLabel->getTextHeight() * kNoticeBandHeight);
    noticeLabel->setPosition(0.0f, -viewHeight() * kNoticeBelow, 0.0f);
}

void SceneGameUI::showNotice(const char *text)
{
    GameHUDInterface::showNotice(text);
    if (!noticeLabel)
    {
        return;
    }
    noticeLabel->setText(notice.isEmpty() ? " " : notice.buffer, true);
    noticeLabel->shouldRender = !notice.isEmpty();
    placeNotice();
}

void SceneGameUI::showPlayer(int row, const char *userID)
{
    if (!validRow(row))
    {
        return;
    }
    const char *id = userID ? userID : "";
    const bool newPlayer = !CCText::equals(rowUserID(row), id);
    GameHUDInterface::showPlayer(row, id);
    RowTiles &parts = rowTiles[row];
    if (newPlayer)
    {
        // A fresh tile: the last player's picture must not stand for this one.
        createProfileTile(row, "me");
        parts.profileTile->showFaceOf(id);
        setShown(parts.countryFlag, false);
    }
    setShown(parts.profileTile, true);
    setShown(parts.nameLabel, true);
    setShown(parts.healthIcon, true);
    setShown(parts.healthBar, true);
    setShown(parts.healthEnergy, true);
    setShown(parts.fireIcon, true);

    GameFlowInterface::PlayerEntry entry;
    const char *name = "";
    if (gGameFlow && gGameFlow->findLeaderboardEntry(id, entry))
    {
        if (!entry.facebookID.isEmpty())
        {
            parts.profileTile->setUser(entry.facebookID.buffer);
            parts.profileTile->requestPicture(2);
        }
        if (!entry.countryCode.isEmpty())
        {
            setCountryFlag(parts.countryFlag, entry.countryCode.buffer, camera->cameraWidth * kFlagWidth);
        }
        if (!entry.name.isEmpty())
        {
            name = entry.name.buffer;
        }
    }
    else if (gGameFlow && CCText::equals(gGameFlow->localPlayerID(), id))
    {
        parts.profileTile->setUser("me");
        parts.profileTile->bufferInfo(2, false);
    }
    // Named as a guest, the computer passes for a person (and may wear the player's own face).
    if (isComputerPlayer(id))
    {
        name = "computer";
    }
    if (newPlayer)
    {
        setRowName(row, name, id);
    }
    layout();
}

void SceneGameUI::hidePlayer(int row)
{
    if (!validRow(row))
    {
        return;
    }
    GameHUDInterface::hidePlayer(row);
    RowTiles &parts = rowTiles[row];
    setShown(parts.countryFlag, false);
    setShown(parts.profileTile, false);
    setShown(parts.nameLabel, false);
    setShown(parts.healthIcon, false);
    setShown(parts.healthBar, false);
    setShown(parts.healthEnergy, false);
    setShown(parts.fireIcon, false);
    for (CCTile3DButton *charge : parts.fireCharge)
    {
        setShown(charge, false);
    }
}

void SceneGameUI::setHealth(int row, float ratio)
{
    if (!validRow(row))
    {
        return;
    }
    GameHUDInterface::setHealth(row, ratio);
    RowTiles &parts = rowTiles[row];
    if (ratio >= 0.0f)
    {
        const float shown = rows[row].health;
        fitEnergy(row, shown);
        parts.healthEnergy->setColourAlpha(shown, true);
    }
    pulse(parts.healthIcon);
}

void SceneGameUI::setFire(int row)
{
    if (!validRow(row))
    {
        return;
    }
    GameHUDInterface::setFire(row);
    pulse(rowTiles[row].fireIcon);
}

void SceneGameUI::setCharge(int row, float charge)
{
    if (!validRow(row) || !(charge >= 0.0f))
    {
        return;
    }
    GameHUDInterface::setCharge(row, charge);
    // Each tile stands for a fifth of the charge; the last one shown is partly
    // transparent. A hidden row keeps its charge for later and shows none.
    float left = rows[row].shown ? rows[row].charge * chargeTiles : 0.0f;
    for (CCTile3DButton *tile : rowTiles[row].fireCharge)
    {
        const bool shown = left > 0.0f;
        setShown(tile, shown);
        if (shown)
        {
            tile->setColourAlpha(left < 1.0f ? left : 1.0f, false);
        }
        left -= 1.0f;
    }
}

void SceneGameUI::setTimer(float seconds)
{
    if (!std::isfinite(seconds))
    {
        return;
    }
    GameHUDInterface::setTimer(seconds);
    // A countdown never reads below zero, whatever time a server sends.
    const int value = static_cast<int>(std::lround(clampFloat(seconds, 0.0f, kTimerLimit)));
    if (value == lastTimerValue || !timerLabel)
    {
        return;
    }
    CCText text;
    text.appendInt(value);
    timerLabel->setText(text.buffer, true);
    placeTimer();
    lastTimerValue = value;
}

void SceneGameUI::showBanner(const char *file, float holdSeconds)
{
    if (!banner)
    {
        return;
    }
    banner->setupTexturedWidth(camera->cameraWidth * kBannerWidth, file);
    banner->shouldRender = true;
    banner->scaleInterpolator.setDuration(kAnimationSeconds);
    banner->colourInterpolator.setDuration(kAnimationSeconds);
    banner->setColourAlpha(0.0f, false);
    banner->setTileScale(0.0f, false);
    banner->setTileScale(kBannerScale, true);
    CCTile3DButton *tile = banner;
    const int serial = ++bannerSerial;
    banner->setColourAlpha(1.0f, true, new CCLazyFunctionCallback(tile, [this, tile, holdSeconds, serial] {
                               // Shown in full: it stays so for most of its time (a banner half faded
                               // over a light floor is too pale to read), then fades out, unless a
                               // newer banner took its place meanwhile.
                               CCTimer *stay = new CCTimer();
                               stay->start(holdSeconds * kBannerStayShare);
                               stay->addCallback(new CCLazyFunctionCallback(tile, [this, tile, holdSeconds, serial] {
                                   if (serial != bannerSerial)
                                   {
                                       return;
                                   }
                                   tile->colourInterpolator.setDuration(holdSeconds * (1.0f - kBannerStayShare));
                                   tile->setColourAlpha(0.0f, true);
                               }));
                               addUpdater(stay);
                           }));
}

void SceneGameUI::win()
{
    GameHUDInterface::win();
    showBanner(kWin, kResultHoldSeconds);
}

void SceneGameUI::lose()
{
    GameHUDInterface::lose();
    showBanner(kLose, kResultHoldSeconds);
}

void SceneGameUI::fight()
{
    GameHUDInterface::fight();
    showBanner(kFight, kFightHoldSeconds);
}

bool SceneGameUI::handleTwoTouches(CCScreenTouch &, CCScreenTouch &)
{
    return false;
}

bool SceneGameUI::touchMoving(CCScreenTouch &touch, const float[2])
{
    return handleTilesTouch(touch, verticalDrag ? CCTouchMovingVertical : CCTouchMovingHorizontal) == 2;
}

bool SceneGameUI::touchReleased(CCScreenTouch &touch, CCTouchAction action)
{
    return handleTilesTouch(touch, action) == 2;
}

bool SceneGameUI::touchCameraRotating(float, float)
{
    return false;
}

bool SceneGameUI::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void SceneGameUI::lockCameraView()
{
}

void SceneGameUI::setCountryFlag(CCTile3DButton *tile, const char *countryCode, float width)
{
    if (!tile)
    {
        return;
    }
    tile->shouldRender = false;
    CCText path;
    if (!PlayerIdentity::countryFlagPath(path, countryCode))
    {
        return;
    }
    tile->setupTexturedWidth(width, path.buffer);
    tile->shouldRender = true;
}
