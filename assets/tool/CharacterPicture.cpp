/*
 * Turns a character model into a sticker picture. render() builds the rig, draws it large, crops
 * it to its silhouette, scales it into the requested size, and adds a border into which the ink
 * outline can grow.
 */
#include "CharacterPicture.h"

#include "CharacterPreview.h"
#include "CharacterRig.h"
#include "UiKit.h"

#include <QPainter>
#include <algorithm>

namespace CharacterPicture
{

QImage cropToContent(const QImage &picture, int margin)
{
    int minX = picture.width(), minY = picture.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 8)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // No pixel passed the alpha test, so there is no box to crop to and the picture is returned as
    // it was.
    if (maxX < 0)
        return picture;
    // The margin is not limited to the source picture, so the result always has it on all sides:
    // content 100 pixels wide with margin 8 gives 116.
    const QRect r(minX - margin, minY - margin, maxX - minX + 1 + 2 * margin, maxY - minY + 1 + 2 * margin);
    QImage out = UiKit::blank(r.width(), r.height());
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), picture, r);
    return out;
}

QImage outlined(const QImage &picture, int width)
{
    const int w = picture.width(), h = picture.height();
    QImage out = UiKit::blank(w, h);
    const QRgb ink = UiKit::kInk.rgba();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int best = 0;
            // Takes the highest alpha within a disc of radius width, which carries the soft edge
            // over to the ink. Both loops stop at 255, as nothing can exceed it.
            for (int dy = -width; dy <= width && best < 255; ++dy)
                for (int dx = -width; dx <= width && best < 255; ++dx)
                {
                    if (dx * dx + dy * dy > width * width)
                        continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        best = std::max(best, qAlpha(picture.pixel(sx, sy)));
                }
            if (best > 0)
                out.setPixel(x, y, qRgba(qRed(ink), qGreen(ink), qBlue(ink), best));
        }
    // The picture goes on top, leaving the ink visible only around it.
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

QImage render(const QString &resourcesDir, const QString &type, int maxWidth, int maxHeight, QString *error)
{
    CharacterRig rig;
    if (!rig.build(resourcesDir, type, error))
        return QImage();
    // Heading 215: three-quarters towards the viewer, facing right (player 2's picture is
    // mirrored by the game to face player 1).
    const QImage raw = CharacterPreview::render(rig, 215.0f, 720, 720, -14.0f, 0.0f, 0.8f);
    const QImage cropped = cropToContent(raw, 8);
    // The 12 pixels held back return as a 6 pixel border, so a 200 by 300 limit is still kept. The
    // outline of 5 needs that room, because outlined() does not enlarge the image.
    const QImage scaled = cropped.scaled(maxWidth - 12, maxHeight - 12, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage padded = UiKit::blank(scaled.width() + 12, scaled.height() + 12);
    QPainter(&padded).drawImage(6, 6, scaled);
    return outlined(padded, 5);
}

} // namespace CharacterPicture
