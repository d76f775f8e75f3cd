#include "DuelProbe.h"

#include "JourneyClient.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// Copied from the window journeys, where the same step is a private helper of their fixture.
namespace
{
// The arena between the score lines and the HUD.
const QRectF kArena(0.0, 0.17, 1.0, 0.6);

// The ring under an enemy is red or orange, the player's own is blue; the arena's yellow edge
// stripes are not red enough.
bool enemyRing(QRgb pixel)
{
    return qRed(pixel) > 180 && qRed(pixel) - qGreen(pixel) > 60 && qBlue(pixel) < 100;
}
bool ownRing(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) > 90 && qGreen(pixel) < 200;
}
} // namespace

void duelStep(const JourneyClient &client, bool shoot)
{
    const QImage image = client.picture();
    if (image.isNull())
    {
        return;
    }
    const QRect rect = client.geometry();
    const QPoint own = JourneyClient::findColour(image, ownRing, kArena);
    // Leaves out what is near the player's own ring: a red headband, its own bullets.
    const double keepAway = 0.08 * image.width();
    const QPoint enemy = JourneyClient::findColour(image, enemyRing, kArena, 12, [&](int x, int y) {
        return own.isNull() || std::hypot(x - own.x(), y - own.y()) > keepAway;
    });
    if (!enemy.isNull() && (shoot || own.isNull()))
    {
        if (shoot)
        {
            client.tapAt(rect.topLeft() + enemy);
        }
        return;
    }
    if (!enemy.isNull())
    {
        // Halfway and well beside the straight line, where an obstacle often stands; step by
        // step this curls in on the enemy.
        const QPoint gap = enemy - own;
        if (std::hypot(gap.x(), gap.y()) > 0.12 * image.width())
        {
            client.tapAt(rect.topLeft() + own + gap * 0.5 + QPoint(-gap.y(), gap.x()) * 0.45);
        }
        return;
    }
    const QPoint middle(image.width() / 2, static_cast<int>(image.height() * kArena.center().y()));
    QPoint step = own.isNull() ? middle : middle + (middle - own);
    step.setX(std::clamp(step.x(), image.width() / 10, image.width() * 9 / 10));
    step.setY(std::clamp(step.y(), static_cast<int>(image.height() * kArena.top()) + 10,
                         static_cast<int>(image.height() * kArena.bottom()) - 10));
    client.tapAt(rect.topLeft() + step);
}
