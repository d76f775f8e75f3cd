// The in-game HUD drawn over an arena on a real GL context (Mesa under Xvfb),
// 1280 x 720: pixel probes where the layout puts the rows, the health bars, the
// charge tiles, the timer and the banners, and taps that reach the back button
// but nothing else.
#include "game/SceneGameUI.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCFrameClock.h"
#include "engine/CCPoint.h"
#include "engine/CCTouchInput.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameFlowInterface.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCModelText.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneEngine.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"
#include "ui/TileProfile.h"

#include "OffscreenGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The size the renderer reads; a test may resize the drawing mid-match.
int gViewWidth = kWidth;
int gViewHeight = kHeight;

class HUDEngine : public CCSceneEngine
{
public:
    ~HUDEngine() override { shutdown(); } // the window does this in the game
    explicit HUDEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override { textureManager->loadFont("PressStartK", "Resources/common/fonts/"); }
};

class BackCountingFlow : public GameFlowInterface
{
public:
    BackCountingFlow() { gGameFlow = this; }
    ~BackCountingFlow() override { gGameFlow = nullptr; }
    void showVersusOpponent(CharacterPlayer *) override {}
    void showVersusPlayer(CharacterPlayer *) override {}
    void hideVersus() override {}
    void gameOver(bool) override {}
    void endGame() override {}
    bool handleBackButton() override
    {
        ++backs;
        return true;
    }
    bool findLeaderboardEntry(const char *userID, PlayerEntry &entry) override
    {
        if (!CCText::equals(userID, "ranked"))
        {
            return false;
        }
        entry.countryCode.set(countryCode.c_str());
        entry.name.set(name.c_str());
        return true;
    }
    int backs = 0;
    std::string countryCode;
    std::string name = "Ann Example";
};

struct Pixel
{
    int r, g, b;
};

// A drawing engine with a BattleRoyale arena (no staged phases: taps work at
// once) and the HUD the arena made; the game's own resources.
class DrawnHUD
{
public:
    explicit DrawnHUD(int width = kWidth, int height = kHeight)
    {
        setApplicationRootPath(KORVELIN_RUN_DIR "/");
        if (!gl.drawInto(width, height))
        {
            return;
        }
        gViewWidth = width;
        gViewHeight = height;
        CCDeviceRenderer::setViewSizeSource([](int &w, int &h) {
            w = gViewWidth;
            h = gViewHeight;
        });
        engine = std::make_unique<HUDEngine>(&clock);
        engine->setupEngine();
        if (!engine->renderer)
        {
            return;
        }
        engine->touchInput->setScreenSize(width, height);
        TileProfile::forcedPlaceholderFace = 0;
        arena = new SceneGameBattleRoyale("match", 500.0f);
        engine->addScene(arena); // the engine owns the arena and the HUD it adds
        hud = dynamic_cast<SceneGameUI *>(arena->hud);
        step(2);
    }
    ~DrawnHUD()
    {
        TileProfile::forcedPlaceholderFace = -1;
        engine.reset();
        CCDeviceRenderer::setViewSizeSource(nullptr);
        setApplicationRootPath(nullptr);
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            clock.now += 33;
            engine->updateAndRender();
        }
        glFinish();
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds / 0.033f) + 1); }
    // What a window resize does: a new drawable, the renderer and the touch
    // input told its size, every camera's viewport refreshed and every scene
    // laid out again in the next frame.
    void resize(int width, int height)
    {
        gl.drawInto(width, height);
        gViewWidth = width;
        gViewHeight = height;
        engine->renderer->refreshScreenSize();
        engine->touchInput->setScreenSize(width, height);
        engine->setOrientation(engine->orientationAngle, true);
        for (int i = 0; i < engine->cameras.count(); ++i)
        {
            engine->cameras.get(i)->refreshViewport();
        }
    }

    // HUD world units to window pixels (from the top left), and the pixel there.
    int pixelX(float x) const
    {
        return static_cast<int>(std::lround(gViewWidth * 0.5f + x * gViewWidth / hud->camera->cameraWidth));
    }
    int pixelY(float y) const
    {
        return static_cast<int>(std::lround(gViewHeight * 0.5f - y * gViewWidth / hud->camera->cameraWidth));
    }
    Pixel pixel(int x, int y) const
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, gViewHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Pixel{rgba[0], rgba[1], rgba[2]};
    }
    // The point at fractions of a tile's extent: (-1, -1) its bottom left corner,
    // (1, 1) top right.
    Pixel pixelOn(const CCTile3DButton *tile, float fx, float fy) const
    {
        return pixel(pixelX(tile->position.x + fx * tile->collisionBounds.x),
                     pixelY(tile->position.y + fy * tile->collisionBounds.y));
    }
    int brightPixelsIn(const CCTile3DButton *tile) const
    {
        int bright = 0;
        for (int y = pixelY(tile->position.y + tile->collisionBounds.y);
             y < pixelY(tile->position.y - tile->collisionBounds.y); ++y)
        {
            for (int x = pixelX(tile->position.x - tile->collisionBounds.x);
                 x < pixelX(tile->position.x + tile->collisionBounds.x); ++x)
            {
                const Pixel p = pixel(x, y);
                bright += p.r > 235 && p.g > 235 && p.b > 235 ? 1 : 0;
            }
        }
        return bright;
    }
    void tap(int x, int y, int framesAfter)
    {
        engine->touchInput->mousePressed(CCPoint{static_cast<float>(x), static_cast<float>(y)});
        step(2);
        engine->touchInput->mouseReleased(CCPoint{static_cast<float>(x), static_cast<float>(y)});
        step(framesAfter);
    }

    // First, so that the context is current while the engine is made and still is when the
    // destructor deletes it.
    OffscreenGL gl{"game_hud_test"};
    CCManualFrameClock clock;
    std::unique_ptr<HUDEngine> engine;
    SceneGameBattleRoyale *arena = nullptr;
    SceneGameUI *hud = nullptr;
};

// The energy image is green (69, 199, 80) along its middle, the bar under it
// dark grey-blue (44, 49, 64): green clearly ahead of red means energy is drawn
// there, even when faded.
bool showsEnergy(const Pixel &p)
{
    return p.g - p.r > 25;
}
bool showsBareBar(const Pixel &p)
{
    return p.g - p.r < 15 && p.r < 80 && p.b < 100;
}
bool isCharge(const Pixel &p) // the charge tile's orange (247, 182, 69)
{
    return std::abs(p.r - 247) < 20 && std::abs(p.g - 182) < 20 && std::abs(p.b - 69) < 25;
}

#define REQUIRE_DRAWN_HUD(world)                                               \
    if (!(world).engine || !(world).engine->renderer)                          \
    {                                                                          \
        FAIL() << "no OpenGL context (run under an X display, e.g. xvfb-run)"; \
    }                                                                          \
    ASSERT_NE((world).hud, nullptr) << "a drawing arena makes a drawn HUD"
} // namespace

TEST(SceneGameUI, RowsAreHiddenUntilShownThenSitInTheirCornersMirrored)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    const float halfWidth = hud.camera->cameraWidth * 0.5f;
    const float halfHeight = hud.camera->cameraHeight * 0.5f;

    for (int row = 0; row < 2; ++row)
    {
        EXPECT_FALSE(showsEnergy(world.pixelOn(hud.rowTiles[row].healthBar, 0.0f, 0.0f))) << "row " << row;
    }
    hud.showPlayer(0, "me");
    hud.showPlayer(1, "rival");
    world.stepSeconds(0.5f);

    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE(row == 0 ? "row 0" : "row 1");
        const SceneGameUI::RowTiles &tiles = hud.rowTiles[row];
        const float side = row == 0 ? -1.0f : 1.0f;
        // The profile fills the bottom corner; the fire icon stands on the bottom
        // edge beside it, the health icon on the fire icon, the bar beyond the
        // health icon.
        EXPECT_FLOAT_EQ(tiles.profileTile->position.x + side * tiles.profileTile->collisionBounds.x, side * halfWidth);
        EXPECT_FLOAT_EQ(tiles.profileTile->position.y - tiles.profileTile->collisionBounds.y, -halfHeight);
        EXPECT_FLOAT_EQ(tiles.fireIcon->position.y - tiles.fireIcon->collisionBounds.y, -halfHeight);
        EXPECT_LT(side * tiles.fireIcon->position.x, side * tiles.profileTile->position.x);
        EXPECT_LT(side * tiles.fireCharge[4]->position.x, side * tiles.fireCharge[0]->position.x);
        EXPECT_FLOAT_EQ(tiles.healthIcon->position.x, tiles.fireIcon->position.x);
        EXPECT_GT(tiles.healthIcon->position.y, tiles.fireIcon->position.y);
        EXPECT_LT(side * tiles.healthBar->position.x, side * tiles.healthIcon->position.x);
        for (float along : {-0.8f, -0.2f, 0.2f, 0.8f})
        {
            EXPECT_TRUE(showsEnergy(world.pixelOn(tiles.healthBar, along, 0.0f))) << "at " << along;
        }
        EXPECT_TRUE(tiles.nameLabel->shouldRender);
    }
    EXPECT_STREQ(hud.rowTiles[1].nameLabel->textModel->getText(), "Guest rival");
    const CCTile3DButton &back = *hud.backButton;
    EXPECT_FLOAT_EQ(back.position.x + back.collisionBounds.x, halfWidth);
    EXPECT_FLOAT_EQ(back.position.y + back.collisionBounds.y, halfHeight);

    hud.hidePlayer(1);
    // A hidden row's charge (its fighter still shooting) stays hidden.
    hud.setCharge(1, 1.0f);
    world.step(2);
    EXPECT_FALSE(showsEnergy(world.pixelOn(hud.rowTiles[1].healthBar, 0.2f, 0.0f)));
    EXPECT_TRUE(showsEnergy(world.pixelOn(hud.rowTiles[0].healthBar, 0.2f, 0.0f)));
    for (const CCTile3DButton *charge : hud.rowTiles[1].fireCharge)
    {
        EXPECT_FALSE(isCharge(world.pixelOn(charge, 0.0f, 0.0f)));
    }
}

// Started in a tall window (where the view's height is largest), then resized.
TEST(SceneGameUI, ResizedMidMatchTheRowsBackButtonAndTimerKeepTheirCorners)
{
    DrawnHUD world(500, 700);
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    // Names as long as a guest's, which at the rows' height are wider than half a tall window.
    hud.showPlayer(0, "developer");
    hud.showPlayer(1, "7498337");
    hud.setTimer(172.0f);
    world.stepSeconds(0.5f);
    const Pixel backAtStart = world.pixelOn(hud.backButton, 0.0f, 0.6f);

    const struct
    {
        int width, height;
    } sizes[] = {{900, 800}, {1280, 540}, {500, 700}, {1920, 1080}, {640, 400}};
    for (const auto &size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        world.resize(size.width, size.height);
        world.stepSeconds(1.0f);
        // Probes assume a view centred on the HUD's origin: a view that slid
        // away from it shows the rows floating and the corner buttons cut.
        const CCTile3DButton &back = *hud.backButton;
        EXPECT_EQ(world.pixelX(back.position.x + back.collisionBounds.x), size.width);
        EXPECT_EQ(world.pixelY(back.position.y + back.collisionBounds.y), 0);
        const Pixel backNow = world.pixelOn(&back, 0.0f, 0.6f);
        EXPECT_NEAR(backNow.r, backAtStart.r, 12);
        EXPECT_NEAR(backNow.g, backAtStart.g, 12);
        EXPECT_NEAR(backNow.b, backAtStart.b, 12);
        EXPECT_GT(world.brightPixelsIn(hud.timerLabel), 10);
        // The menu's lines at the top keep left of the view's right fifth: the timer keeps
        // within it, no taller than the back button, whatever the window's shape.
        const CCTile3DButton &timer = *hud.timerLabel;
        EXPECT_GE(timer.position.x - timer.collisionBounds.x, hud.camera->cameraWidth * 0.3f);
        EXPECT_LE(timer.collisionBounds.y, back.collisionBounds.y);
        const CCTile3DButton &leftName = *hud.rowTiles[0].nameLabel;
        const CCTile3DButton &rightName = *hud.rowTiles[1].nameLabel;
        EXPECT_LT(leftName.position.x + leftName.getTextWidth() * 0.5f,
                  rightName.position.x - rightName.getTextWidth() * 0.5f)
            << "the two names run into each other";
        for (int row = 0; row < 2; ++row)
        {
            const SceneGameUI::RowTiles &tiles = hud.rowTiles[row];
            EXPECT_EQ(world.pixelY(tiles.profileTile->position.y - tiles.profileTile->collisionBounds.y), size.height)
                << "row " << row;
            for (float along : {-0.5f, 0.5f})
            {
                EXPECT_TRUE(showsEnergy(world.pixelOn(tiles.healthBar, along, 0.0f)))
                    << "row " << row << " at " << along;
            }
        }
    }
}

TEST(SceneGameUI, HealthBarShrinksTowardsTheIcon)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    hud.showPlayer(0, "me");
    hud.showPlayer(1, "rival");

    // Probes along the bar from its end next to the icon, clear of the bar's tick
    // marks.
    const float probes[] = {0.1f, 0.4f, 0.6f, 0.9f};
    for (float ratio : {1.0f, 0.5f, 0.25f, 0.0f})
    {
        hud.setHealth(0, ratio);
        hud.setHealth(1, ratio);
        world.stepSeconds(0.5f);
        for (int row = 0; row < 2; ++row)
        {
            const CCTile3DButton *bar = hud.rowTiles[row].healthBar;
            const float fromIcon = row == 0 ? -1.0f : 1.0f; // row 0's icon is left of its bar
            for (float probe : probes)
            {
                const Pixel p = world.pixelOn(bar, fromIcon * (1.0f - 2.0f * probe), 0.0f);
                if (probe < ratio)
                {
                    EXPECT_TRUE(showsEnergy(p)) << "ratio " << ratio << " row " << row << " at " << probe;
                }
                else
                {
                    EXPECT_TRUE(showsBareBar(p)) << "ratio " << ratio << " row " << row << " at " << probe << ": "
                                                 << p.r << "," << p.g << "," << p.b;
                }
            }
        }
    }

    // A negative ratio only pulses the icon.
    hud.setHealth(1, 0.5f);
    world.stepSeconds(0.5f);
    hud.setHealth(1, -1.0f);
    world.step(3);
    EXPECT_GT(hud.rowTiles[1].healthIcon->scale->x, 1.0f);
    EXPECT_FLOAT_EQ(hud.rows[1].health, 0.5f);
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(hud.rowTiles[1].healthIcon->scale->x, 1.0f);
}

TEST(SceneGameUI, ChargeTilesShowFifthsOfTheCharge)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    hud.showPlayer(0, "me");

    const struct
    {
        float charge;
        int full;
    } cases[] = {{1.0f, 5}, {0.4f, 2}, {0.5f, 2}, {0.0f, 0}};
    for (const auto &c : cases)
    {
        hud.setCharge(0, c.charge);
        world.step(2);
        for (int i = 0; i < SceneGameUI::chargeTiles; ++i)
        {
            const Pixel p = world.pixelOn(hud.rowTiles[0].fireCharge[i], 0.0f, 0.0f);
            EXPECT_EQ(isCharge(p), i < c.full) << "charge " << c.charge << " tile " << i;
        }
    }
    // Half a fifth left: the third tile is shown half transparent.
    hud.setCharge(0, 0.5f);
    EXPECT_TRUE(hud.rowTiles[0].fireCharge[2]->shouldRender);
    EXPECT_FALSE(hud.rowTiles[0].fireCharge[3]->shouldRender);
}

TEST(SceneGameUI, FiringEmptiesTheChargeTilesAndPulsesTheFireIcon)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameBattleRoyale &arena = *world.arena;
    CharacterPlayer *me = arena.createCharacter("me", "tank");
    arena.addLocalPlayer(me);
    CharacterPlayer *rival = arena.createCharacter("rival", "soldier");
    arena.addEnemy(rival);
    arena.placeCharacter("me", CCVector3{-40.0f, 0.0f, 0.0f});
    arena.placeCharacter("rival", CCVector3{40.0f, 0.0f, 0.0f});
    world.stepSeconds(0.5f);
    ASSERT_TRUE(isCharge(world.pixelOn(world.hud->rowTiles[0].fireCharge[4], 0.0f, 0.0f)));

    me->updater->shootAt(rival);
    const int pulses = world.hud->rows[0].firePulses;
    world.stepSeconds(1.0f);
    EXPECT_GT(world.hud->rows[0].firePulses, pulses);
    EXPECT_LT(world.hud->rows[0].charge, 0.8f);
    EXPECT_FALSE(isCharge(world.pixelOn(world.hud->rowTiles[0].fireCharge[4], 0.0f, 0.0f)));
}

TEST(SceneGameUI, TimerShowsRoundedSecondsLeftOfTheBackButton)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    const CCTile3DButton &label = *hud.timerLabel;

    const struct
    {
        float seconds;
        const char *shown;
    } cases[] = {{59.4f, "59"}, {59.6f, "60"}, {9.0f, "9"}, {-0.2f, "0"}, {-3.0f, "0"}, {1.0e30f, "1000000"}};
    for (const auto &c : cases)
    {
        hud.setTimer(c.seconds);
        world.step(2);
        EXPECT_STREQ(label.textModel->getText(), c.shown) << c.seconds;
        EXPECT_NEAR(label.position.x + label.collisionBounds.x,
                    hud.backButton->position.x - hud.backButton->collisionBounds.x, 1e-3f);
        EXPECT_GT(world.brightPixelsIn(&label), 20) << c.seconds;
    }
    // Not a number changes nothing.
    hud.setTimer(std::nanf(""));
    EXPECT_STREQ(label.textModel->getText(), "1000000");
}

TEST(SceneGameUI, BannersGrowInAndFadeOut)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    const struct
    {
        const char *name;
        void (SceneGameUI::*show)();
        Pixel body; // the banner's colour below its lettering
        float holdSeconds;
    } cases[] = {
        {"win", &SceneGameUI::win, {70, 140, 230}, 5.0f},
        {"lose", &SceneGameUI::lose, {150, 40, 50}, 5.0f},
        {"fight", &SceneGameUI::fight, {220, 50, 40}, 2.0f},
    };
    // At twice its width the banner's image is drawn pixel for pixel: 512 x 160
    // around the centre.
    const int probeX = kWidth / 2, probeY = kHeight / 2 + 60;
    auto near = [](const Pixel &p, const Pixel &q) {
        return std::abs(p.r - q.r) < 30 && std::abs(p.g - q.g) < 30 && std::abs(p.b - q.b) < 30;
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        (hud.*c.show)();
        EXPECT_FLOAT_EQ(hud.banner->scale->x,
                        0.0f); // every banner starts from nothing
        world.stepSeconds(0.5f);
        EXPECT_NEAR(hud.banner->scale->x, 2.0f, 1e-3f);
        EXPECT_TRUE(near(world.pixel(probeX, probeY), c.body));
        // Still at full strength through most of its time, so it reads over any
        // floor; gone by its end.
        world.stepSeconds(0.6f * c.holdSeconds);
        EXPECT_TRUE(near(world.pixel(probeX, probeY), c.body));
        world.stepSeconds(0.4f * c.holdSeconds + 0.2f);
        EXPECT_FALSE(near(world.pixel(probeX, probeY), c.body));
    }
}

TEST(SceneGameUI, ANoticeStaysUnderTheBannerClearOfTheRows)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    SceneGameUI &hud = *world.hud;
    hud.showPlayer(0, "me");
    hud.lose();
    hud.showNotice("you are out: back shows the results");
    world.stepSeconds(7.0f); // the banner has faded out by now
    const CCTile3DButton &notice = *hud.noticeLabel;
    EXPECT_GT(world.brightPixelsIn(&notice), 200);
    const float halfWidth = hud.camera->cameraWidth * 0.5f;
    EXPECT_LE(notice.collisionBounds.x, halfWidth);
    EXPECT_LT(notice.position.y + notice.collisionBounds.y, 0.0f) << "below the middle";
    const CCTile3DButton &name = *hud.rowTiles[0].nameLabel;
    EXPECT_GT(notice.position.y - notice.collisionBounds.y, name.position.y + name.collisionBounds.y)
        << "above the rows";

    // A dark band behind it: at its end, clear of the letters, the view is darker than
    // without the notice.
    const int bandX = world.pixelX(notice.position.x - 0.98f * notice.collisionBounds.x);
    const int bandY = world.pixelY(notice.position.y);
    const Pixel onBand = world.pixel(bandX, bandY);

    hud.showNotice("");
    world.step(2);
    EXPECT_EQ(world.brightPixelsIn(&notice), 0);
    const Pixel bare = world.pixel(bandX, bandY);
    ASSERT_GT(bare.r + bare.g + bare.b, 90) << "the arena's floor lies there";
    EXPECT_LT(onBand.r + onBand.g + onBand.b, 0.6 * (bare.r + bare.g + bare.b));
}

TEST(SceneGameUI, OnlyTheBackButtonTakesTaps)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    BackCountingFlow flow;
    SceneGameBattleRoyale &arena = *world.arena;
    arena.addLocalPlayer(arena.createCharacter("me", "tank"));
    world.step(2);

    const CCTile3DButton &back = *world.hud->backButton;
    // The button's action runs once it has sunk; the arena hears nothing of the
    // tap.
    world.tap(world.pixelX(back.position.x), world.pixelY(back.position.y), 12);
    EXPECT_EQ(flow.backs, 1);
    EXPECT_EQ(arena.pendingMove, nullptr);

    // Anywhere else the tap is the arena's: a walk order, pending for 0.2 s after
    // the release.
    world.tap(kWidth / 2 + 200, kHeight / 2 - 100, 2);
    EXPECT_EQ(flow.backs, 1);
    EXPECT_NE(arena.pendingMove, nullptr);
}

TEST(SceneGameUI, LeaderboardEntryGivesTheFlagAndName)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    BackCountingFlow flow;
    SceneGameUI &hud = *world.hud;
    const struct
    {
        const char *code;
        bool flag;
    } cases[] = {{"US", true}, {"zz", false}, {"../../Textures/white", false}, {"", false}};
    for (const auto &c : cases)
    {
        flow.countryCode = c.code;
        hud.showPlayer(1, "someone else");
        hud.showPlayer(1, "ranked");
        world.step(2);
        const CCTile3DButton &flag = *hud.rowTiles[1].countryFlag;
        EXPECT_EQ(flag.shouldRender, c.flag) << c.code;
        EXPECT_STREQ(hud.rowTiles[1].nameLabel->textModel->getText(), "Ann Example");
        if (c.flag)
        {
            // Above the profile picture, a tenth of the view wide.
            EXPECT_NEAR(flag.collisionBounds.x * 2.0f, hud.camera->cameraWidth * 0.1f, 1e-3f);
            EXPECT_GT(flag.position.y, hud.rowTiles[1].profileTile->position.y);
        }
    }
}

TEST(SceneGameUI, TheComputerIsNamedSoAndNotAsAGuest)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    BackCountingFlow flow;
    SceneGameUI &hud = *world.hud;
    // The practice opponent, and a duel's leaver once the computer plays it on.
    for (const char *id : {practiceOpponentID, computerPlayerID})
    {
        hud.showPlayer(1, "4821937");
        hud.showPlayer(1, id);
        world.step(2);
        EXPECT_STREQ(hud.rowTiles[1].nameLabel->textModel->getText(), "computer") << id;
    }
}

TEST(SceneGameUI, APlayerHasTheNameAndFaceEveryScreenGivesThem)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    BackCountingFlow flow;
    SceneGameUI &hud = *world.hud;
    TileProfile::forcedPlaceholderFace = -1;
    // Two ids with different faces, so that a face picked at random is caught.
    const char *ids[] = {"4821937", "4821938"};
    ASSERT_NE(PlayerIdentity::faceIndex(ids[0]), PlayerIdentity::faceIndex(ids[1]));
    for (const char *id : ids)
    {
        hud.showPlayer(1, id);
        world.step(2);
        // A guest, not on the board: the name the boards and the menu give them.
        CCText guest;
        PlayerIdentity::guestName(guest, id);
        EXPECT_STREQ(hud.rowTiles[1].nameLabel->textModel->getText(), guest.buffer);
        // The face a leaderboard row for the same player shows.
        // (a tile of the scene, deleted with it)
        TileProfile *row = new TileProfile(&hud, 10.0f, "");
        row->showFaceOf(id);
        ASSERT_NE(row->placeholderSquare->textureInfo, nullptr);
        EXPECT_EQ(hud.rowTiles[1].profileTile->placeholderSquare->textureInfo->textureIndex,
                  row->placeholderSquare->textureInfo->textureIndex)
            << id;
        row->deleteLater();
    }
    // A name from the board is cleaned by the same rule.
    hud.showPlayer(1, "ranked");
    EXPECT_STREQ(hud.rowTiles[1].nameLabel->textModel->getText(), "Ann Example");
}

// Every character of a name is drawn: letters the font has in its own glyph,
// others as the stand-in box, never as nothing; the label is one glyph wide per
// character, and the rim keeps the letters apart from any floor.
TEST(SceneGameUI, NamesFromEverywhereDrawEveryCharacter)
{
    DrawnHUD world;
    REQUIRE_DRAWN_HUD(world);
    BackCountingFlow flow;
    SceneGameUI &hud = *world.hud;
    const struct
    {
        const char *name;
        int characters;
    } cases[] = {
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", 12},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xC4\x8C"
         "ech",
         9},
        {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", 3},
        {"Ann Example", 11},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        flow.name = c.name;
        hud.showPlayer(1, "someone else");
        hud.showPlayer(1, "ranked");
        world.step(2);
        const CCTile3DButton *label = hud.rowTiles[1].nameLabel;
        const float height = label->textModel->primitive->height;
        EXPECT_NEAR(label->getTextWidth(), c.characters * height, 1e-3f);
        // White letters inside, in at least a few pixels per character.
        EXPECT_GT(world.brightPixelsIn(label), 4 * c.characters);
    }
}
