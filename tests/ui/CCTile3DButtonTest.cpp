// The button tile without a window: the tap-versus-drag decision and press animation through
// routeTouch, callbacks, scale, colour and text animations, placement and movement.
#include <gtest/gtest.h>

#include <functional>

#include "../scene/TestSceneEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCTouchInput.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCPrimitiveText.h"
#include "scene/CCSceneAppUI.h"
#include "ui/CCTile3DButton.h"

namespace
{
// Counts its runs, and notes when it is deleted without having run.
class CountingCallback : public CCLambdaCallback
{
public:
    // The counters belong to the caller and must outlive the callback. Deletions are counted
    // whether or not it ran, so a test that means "dropped unrun" checks the runs as well.
    CountingCallback(int *runs, int *deletions = nullptr) : runs(runs), deletions(deletions) {}
    ~CountingCallback() override
    {
        if (deletions)
        {
            ++*deletions;
        }
    }
    void run() override { ++*runs; }

    int *runs;
    int *deletions;
};

class TileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A process-wide setting, fixed here so that the drag distances in the tests lie clearly
        // on one side of it.
        touchMovementTolerance = CCPoint{0.02f, 0.02f};
        scene = new CCSceneAppUI();
        engine.addScene(scene);
        tile = new CCTile3DButton(scene);
        scene->addTile(tile);
        tile->setTileSize(20.0f, 10.0f);
        tile->pressedCallbacks.add(new CountingCallback(&pressed));
        tile->releasedCallbacks.add(new CountingCallback(&released));
        tile->lostCallbacks.add(new CountingCallback(&lost));
        // Time moves only by this step, 50 frames to the second, so every duration below is a
        // number of update() calls.
        time.delta = time.realDelta = 0.02f;
        touch.activeTouch = &touch;
    }

    // Hit positions in tile-relative units: (0, 0) is the centre, +-1 the edges.
    CCVector3 at(float x, float y) const
    {
        return CCVector3{tile->position.x + x * tile->collisionBounds.x, tile->position.y + y * tile->collisionBounds.y,
                         0.0f};
    }
    // The object hit and the position are given separately, so a test can lift the finger over
    // nothing, or over another object, at any point; a null hit means empty space.
    bool route(CCObject *hit, CCVector3 where, CCTouchAction action)
    {
        return tile->routeTouch(scene->camera, hit, where, touch, action);
    }
    // Frames until the released callbacks ran (or a second passed); returns the seconds taken.
    float stepUntilReleased()
    {
        float elapsed = 0.0f;
        // The limit ends the loop when no release comes, so tests that expect none use this to let
        // a second pass. With released already above 0 it returns at once, without a single
        // update.
        while (released == 0 && elapsed < 1.0f)
        {
            tile->update(time);
            elapsed += time.delta;
        }
        return elapsed;
    }

    // Declared before the engine, which takes its address: members are destroyed in reverse order,
    // so the clock outlives the engine.
    CCManualFrameClock clock;
    TestSceneEngine engine{&clock};
    CCSceneAppUI *scene = nullptr;
    CCTile3DButton *tile = nullptr;
    CCScreenTouch touch;
    CCFrameTime time;
    int pressed = 0;
    int released = 0;
    int lost = 0;
};
} // namespace

TEST_F(TileTest, ShortTapSinksAtReleaseAndRunsReleasedCallbacksAfterTheSink)
{
    touch.heldTime = 0.02f;
    // A press returns false even though the tile takes it; true comes back for a release that
    // counts as a tap.
    EXPECT_FALSE(route(tile, at(0.0f, 0.0f), CCTouchPressed));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(tile->touching);
    tile->update(time);
    EXPECT_FLOAT_EQ(tile->depressOffset.z, 0.0f); // too short a hold to sink yet

    // Lifted over empty space, but without moving: still a tap on this tile.
    EXPECT_TRUE(route(nullptr, at(0.3f, 0.2f), CCTouchReleased));
    EXPECT_FALSE(tile->touching);
    EXPECT_TRUE(tile->releasePending);
    EXPECT_EQ(released, 0);

    const float elapsed = stepUntilReleased();
    EXPECT_EQ(released, 1);
    // The tap waits for the sink to finish. In steps of 0.02 the two bounds allow 7 to 12 frames,
    // 0.14 to 0.24 seconds; the small margin absorbs rounding in the sum.
    EXPECT_GE(elapsed, 0.125f - 1e-4f);
    EXPECT_LT(elapsed, 0.25f);
    // The callbacks run at the lowest point, before the tile starts to rise.
    EXPECT_FLOAT_EQ(tile->depressOffset.z, -3.0f);
    // Then the tile rises again.
    for (int i = 0; i < 20; ++i)
    {
        tile->update(time);
    }
    EXPECT_FLOAT_EQ(tile->depressOffset.z, 0.0f);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TileTest, HeldPressSinksWhileHeld)
{
    // The press is routed again every frame while the held time grows, as for a finger that stays
    // down.
    for (touch.heldTime = 0.0f; touch.heldTime < 0.4f; touch.heldTime += 0.02f)
    {
        route(tile, at(0.0f, 0.0f), CCTouchPressed);
        tile->update(time);
    }
    EXPECT_EQ(pressed, 1); // once per touch, not per frame
    EXPECT_FLOAT_EQ(tile->depressOffset.z, -3.0f);
    EXPECT_EQ(released, 0);
}

TEST_F(TileTest, DragBeyondToleranceLosesTheTouch)
{
    struct Case
    {
        const char *name;
        CCPoint moved;
    };
    // Both distances exceed the tolerance of 0.02, one on each axis; the negative one shows that
    // direction does not matter.
    const Case cases[] = {{"horizontal", {0.03f, 0.0f}}, {"vertical", {0.0f, -0.025f}}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tile and its counters carry over from one case to the next, and a leftover release
        // would make stepUntilReleased() return without stepping.
        lost = released = 0;
        touch.totalDelta = CCPoint{};
        route(tile, at(0.0f, 0.0f), CCTouchPressed);
        touch.totalDelta = c.moved;
        // The finger is still over the tile here; the distance moved alone turns the tap into a
        // lost touch.
        EXPECT_FALSE(route(tile, at(0.0f, 0.0f), CCTouchReleased));
        EXPECT_EQ(lost, 1);
        EXPECT_FALSE(tile->touching);
        stepUntilReleased();
        EXPECT_EQ(released, 0);
    }
}

TEST_F(TileTest, SceneDragReturnsTheTileToRestWithoutCallbacks)
{
    // Held long enough for the tile to sink while the finger is down, so there is a depth to
    // return from.
    touch.heldTime = 0.2f;
    route(tile, at(0.0f, 0.0f), CCTouchPressed);
    for (int i = 0; i < 10; ++i)
    {
        tile->update(time);
    }
    EXPECT_LT(tile->depressOffset.z, 0.0f);
    // A moving action means the touch has become a scene drag: the tile lets go at once and rises.
    // Unlike a release beyond the tolerance, this does not run the lost callbacks.
    EXPECT_FALSE(route(tile, at(0.0f, 0.0f), CCTouchMovingVertical));
    EXPECT_FALSE(tile->touching);
    stepUntilReleased();
    EXPECT_FLOAT_EQ(tile->depressOffset.z, 0.0f);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(released, 0);
    // The release that follows finds nothing to do.
    EXPECT_FALSE(route(nullptr, at(0.0f, 0.0f), CCTouchReleased));
}

TEST_F(TileTest, TapReleasedOutsideThePressAreaDoesNotSink)
{
    route(tile, at(0.0f, 0.0f), CCTouchPressed);
    // Three half-widths from the centre but with no movement recorded, so it still counts as a
    // tap. There is no sink to wait for, and the callbacks run in the very next update.
    EXPECT_TRUE(route(nullptr, at(3.0f, 0.0f), CCTouchReleased));
    tile->update(time);
    EXPECT_EQ(released, 1);
    EXPECT_FLOAT_EQ(tile->depressOffset.z, 0.0f);
}

TEST_F(TileTest, DisabledTileIgnoresEverything)
{
    tile->enabled = false;
    EXPECT_FALSE(route(tile, at(0.0f, 0.0f), CCTouchPressed));
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(tile->touching);

    // A touch that began while enabled is not ended once disabled either.
    tile->enabled = true;
    route(tile, at(0.0f, 0.0f), CCTouchPressed);
    tile->enabled = false;
    // The tile is still marked as touched at this point, yet being disabled takes precedence:
    // neither released nor lost runs.
    EXPECT_FALSE(route(nullptr, at(0.0f, 0.0f), CCTouchReleased));
    stepUntilReleased();
    EXPECT_EQ(released, 0);
    EXPECT_EQ(lost, 0);
}

TEST_F(TileTest, PressOnAnotherObjectDoesNotTouchThisTile)
{
    CCTile3DButton *other = new CCTile3DButton(scene);
    // The position lies inside this tile, but the object hit decides. As the press was never
    // taken, the release after it has nothing to end.
    EXPECT_FALSE(route(other, at(0.0f, 0.0f), CCTouchPressed));
    EXPECT_FALSE(route(nullptr, at(0.0f, 0.0f), CCTouchReleased));
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(released + lost, 0);
}

TEST_F(TileTest, TileLeavesTheTouchTestsWithItsScene)
{
    EXPECT_EQ(scene->tiles.count(), 1);
    // destruct() comes before delete. Afterwards the scene's list no longer holds the tile, so
    // touch tests cannot reach freed memory.
    tile->destruct();
    delete tile;
    tile = nullptr;
    EXPECT_EQ(scene->tiles.count(), 0);
}

TEST_F(TileTest, NewTileGrowsIntoViewAndAReplacedScaleDropsItsCallback)
{
    CCTile3DButton *fresh = new CCTile3DButton(scene);
    ASSERT_NE(fresh->scale, nullptr);
    // Only the size in the plane grows from nothing; the depth scale is 1 from the start.
    EXPECT_FLOAT_EQ(fresh->scale->x, 0.0f);
    EXPECT_FLOAT_EQ(fresh->scale->z, 1.0f);

    int firstRuns = 0, firstDeleted = 0, secondRuns = 0;
    fresh->setTileScale(1.0f, true, new CountingCallback(&firstRuns, &firstDeleted));
    for (int i = 0; i < 10; ++i)
    {
        fresh->update(time);
    }
    const float midway = fresh->scale->x;
    EXPECT_GT(midway, 0.0f);
    // A new target in mid-animation deletes the waiting callback without running it, because the
    // scale it waited for is never reached.
    fresh->setTileScale(2.0f, true, new CountingCallback(&secondRuns));
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(firstRuns, 0);
    fresh->update(time);
    EXPECT_GE(fresh->scale->x, midway); // continues from where it was
    // Two seconds, well past the end of the animation: the callback must run once and not again on
    // later frames.
    for (int i = 0; i < 100; ++i)
    {
        fresh->update(time);
    }
    EXPECT_FLOAT_EQ(fresh->scale->x, 2.0f);
    EXPECT_FLOAT_EQ(fresh->scale->y, 2.0f);
    EXPECT_EQ(secondRuns, 1);

    fresh->setTileScale(0.5f, false);
    EXPECT_FLOAT_EQ(fresh->scale->x, 0.5f);
    // An update after the immediate change shows that no earlier animation pulls the scale back.
    fresh->update(time);
    EXPECT_FLOAT_EQ(fresh->scale->x, 0.5f);
}

TEST_F(TileTest, AlphaTowardsTheSameTargetKeepsCallbacksAnotherDropsThem)
{
    int runs = 0, deleted = 0;
    tile->setColourAlpha(0.5f, true, new CountingCallback(&runs, &deleted));
    // Asking again for the same target joins the running animation, so both callbacks wait
    // together. The change to 0.2 drops the two of them, and only the third runs.
    tile->setColourAlpha(0.5f, true, new CountingCallback(&runs, &deleted));
    EXPECT_EQ(tile->colourInterpolator.onInterpolated.count(), 2);
    tile->setColourAlpha(0.2f, true, new CountingCallback(&runs, &deleted));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(runs, 0);
    for (int i = 0; i < 60; ++i)
    {
        tile->update(time);
    }
    EXPECT_FLOAT_EQ(tile->tileModel->colour->alpha, 0.2f);
    EXPECT_EQ(runs, 1);

    tile->setColourAlpha(0.7f, false, new CountingCallback(&runs, &deleted));
    EXPECT_FLOAT_EQ(tile->tileModel->colour->alpha, 0.7f);
    EXPECT_EQ(runs, 1); // not run without interpolation
}

TEST_F(TileTest, PlacementHelpersAndUnchangedPositions)
{
    CCTile3DButton *other = new CCTile3DButton(scene);
    other->setTileSize(4.0f, 6.0f);
    tile->setPosition(10.0f, 20.0f, 0.0f);
    // Edges touch: half of 10 plus half of 6 puts the other centre 8 lower, at 12. To the right it
    // is half of 20 plus half of 4, at 22, and y returns to the reference tile's 20.
    other->positionTileBelow(tile);
    EXPECT_FLOAT_EQ(other->position.y, 20.0f - (5.0f + 3.0f));
    other->positionTileRight(tile);
    EXPECT_FLOAT_EQ(other->position.x, 10.0f + 10.0f + 2.0f);
    EXPECT_FLOAT_EQ(other->position.y, 20.0f);

    // Clears the flag first, so that what follows shows whether setPosition() raises it: the same
    // position must not cost a new matrix, a shift of 1 must.
    tile->refreshModelMatrix();
    ASSERT_FALSE(tile->updateModelMatrix);
    tile->setPosition(10.0f, 20.0f, 0.0f);
    EXPECT_FALSE(tile->updateModelMatrix);
    tile->setPosition(11.0f, 20.0f, 0.0f);
    EXPECT_TRUE(tile->updateModelMatrix);
}

TEST_F(TileTest, SetPositionCancelsAMovement)
{
    tile->moveTo(CCVector3{50.0f, 0.0f, 0.0f});
    // The target is known at once, while the position follows over the next frames.
    EXPECT_FLOAT_EQ(tile->getTargetPosition().x, 50.0f);
    for (int i = 0; i < 5; ++i)
    {
        tile->update(time);
    }
    EXPECT_GT(tile->position.x, 0.0f);
    // The new place lies on the far side of the start, so a movement still running towards 50
    // would show within the two seconds that follow.
    tile->setPosition(-5.0f, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i)
    {
        tile->update(time);
    }
    EXPECT_FLOAT_EQ(tile->position.x, -5.0f);
    EXPECT_FLOAT_EQ(tile->getTargetPosition().x, -5.0f);
}

TEST_F(TileTest, FlippingTheTextureTwiceRestoresIt)
{
    const float *uvs = nullptr;
    tile->flipTileTextureX();
    uvs = tile->tileSquare->customTextureCoordinates;
    ASSERT_NE(uvs, nullptr);
    // Pairs of u and v, one for each corner: the flip turns u into 1 - u and leaves v alone, so
    // (0, 1) becomes (1, 1), and a second flip restores it.
    const float once[8] = {1, 1, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(uvs[i], once[i]) << i;
    }
    tile->flipTileTextureX();
    const float twice[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(tile->tileSquare->customTextureCoordinates[i], twice[i]) << i;
    }
}

TEST_F(TileTest, TextKeepsOnePrimitiveAndItsColour)
{
    CCTile3DButton *label = new CCTile3DButton(scene);
    EXPECT_EQ(label->tileSquare, nullptr); // never sized: no square
    label->setText("PLAY");
    ASSERT_NE(label->textModel->primitive, nullptr);
    EXPECT_FLOAT_EQ(label->textModel->colour->red, 0.0f); // text starts black
    // Set between the two texts, to show that changing the text neither resets the colour to black
    // nor adds a second primitive.
    label->setTextColour(CCColour{1.0f, 0.0f, 0.0f, 1.0f});
    label->setText("QUIT", false, 4.0f);
    EXPECT_EQ(label->textModel->primitives.count(), 1);
    EXPECT_STREQ(label->textModel->getText(), "QUIT");
    EXPECT_FLOAT_EQ(label->textModel->primitive->height, 4.0f);
    EXPECT_FLOAT_EQ(label->textModel->colour->red, 1.0f);
}

TEST_F(TileTest, TextFlashPulsesUntilSwitchedOff)
{
    tile->setText("GO");
    tile->setTextFlash(true);
    float lowest = 1.0f;
    bool roseAgain = false;
    for (int i = 0; i < 100; ++i)
    {
        tile->update(time);
        const float alpha = tile->textModel->colour->alpha;
        // Tested before this frame's alpha enters the minimum, so it needs a full dip to 0.5 in an
        // earlier frame and a rise above 0.9 after it.
        roseAgain |= lowest <= 0.5f && alpha > 0.9f;
        lowest = std::min(lowest, alpha);
    }
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    EXPECT_TRUE(roseAgain);

    tile->setTextFlash(false);
    for (int i = 0; i < 100; ++i)
    {
        tile->update(time);
    }
    EXPECT_FLOAT_EQ(tile->textModel->colour->alpha, 1.0f);
    // A callback left here would start the next pulse; with none, the text stays opaque.
    EXPECT_EQ(tile->textModel->colourInterpolator.onInterpolated.count(), 0);
}
