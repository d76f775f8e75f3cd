/*
 * Plays a match from pictures alone: each step takes one picture, finds the centres of the two
 * ring colours in the arena and makes at most one tap. Nothing is remembered between steps, so the
 * caller repeats them until the match is over.
 */
#include "JourneyFight.h"

#include "JourneyClient.h"

#include <QRect>

#include <algorithm>
#include <cmath>

using namespace JourneyLayout;

bool enemyRing(QRgb pixel)
{
    // Orange (255, 140, 40) passes with a red lead of 115; yellow (240, 220, 60) fails with 20.
    return qRed(pixel) > 180 && qRed(pixel) - qGreen(pixel) > 60 && qBlue(pixel) < 100;
}

bool ownRing(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) > 90 && qGreen(pixel) < 200;
}

QImage fightStep(const JourneyClient &client, bool shoot)
{
    const QImage image = client.picture();
    if (image.isNull())
    {
        return image;
    }
    const QRect rect = client.geometry();
    const auto tapIfFighting = [&](QPoint point) {
        if (client.now().startsWith("4"))
        {
            // Points found in the picture count from the window's corner, while tapAt() wants
            // screen coordinates.
            client.tapAt(rect.topLeft() + point);
        }
    };
    const QPoint own = JourneyClient::findColour(image, ownRing, kArena);
    // Leaves out what is near the player's own ring: a red headband, its own bullets.
    const double keepAway = 0.08 * image.width();
    const QPoint enemy = JourneyClient::findColour(image, enemyRing, kArena, 12, [&](int x, int y) {
        return own.isNull() || std::hypot(x - own.x(), y - own.y()) > keepAway;
    });
    // When closing in without the own ring in sight there is no starting point to steer from, so
    // this step makes no tap.
    if (!enemy.isNull() && (shoot || own.isNull()))
    {
        if (shoot)
        {
            tapIfFighting(enemy);
        }
        return image;
    }
    if (!enemy.isNull())
    {
        const QPoint gap = enemy - own;
        // Halfway, well beside the straight line, where an obstacle between the two often
        // stands; step by step this curls in on the enemy.
        if (std::hypot(gap.x(), gap.y()) > 0.12 * image.width())
        {
            // With own at (100, 200) and the enemy at (300, 200), the gap is (200, 0) and the tap
            // lands at (200, 290).
            tapIfFighting(own + gap * 0.5 + QPoint(-gap.y(), gap.x()) * 0.45);
        }
        return image;
    }
    const QPoint middle(image.width() / 2, static_cast<int>(image.height() * kArena.center().y()));
    // Mirrors the own position through the middle: in an 800 wide picture, x 200 leads to 600. The
    // clamps keep the tap inside the arena.
    QPoint step = own.isNull() ? middle : middle + (middle - own);
    step.setX(std::clamp(step.x(), image.width() / 10, image.width() * 9 / 10));
    step.setY(std::clamp(step.y(), static_cast<int>(image.height() * kArena.top()) + 10,
                         static_cast<int>(image.height() * kArena.bottom()) - 10));
    tapIfFighting(step);
    return image;
}
