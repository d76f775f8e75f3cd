/*
 * Draws the visible ASCII characters into a 16 by 16 grid, then saves it as an image beside a text
 * file giving each cell's texture rectangle.
 */
#include "TestFontPage.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

bool writeTestFontPage(const QString &directory, const QString &name)
{
    constexpr int cell = 32;
    QImage page(cell * 16, cell * 16, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int c = 33; c < 127; ++c)
    {
        // Code 65 falls in column 1, row 4, so its box starts at (32, 128).
        const QRect box((c % 16) * cell, (c / 16) * cell, cell, cell);
        painter.drawText(box, Qt::AlignCenter, QString(QChar(c)));
    }
    painter.end();

    QDir().mkpath(directory);
    if (!page.save(directory + name + QStringLiteral(".png")))
    {
        return false;
    }
    QFile data(directory + name + QStringLiteral(".data"));
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        return false;
    }
    // Writes a row for all 256 codes, drawn or not, so the row number equals the code. Row 65
    // starts at 0.0625, 0.25.
    for (int i = 0; i < 256; ++i)
    {
        const double left = (i % 16) / 16.0;
        const double top = (i / 16) / 16.0;
        data.write(QStringLiteral("%1,%2,%3,%4\n")
                       .arg(left, 0, 'f', 6)
                       .arg(top, 0, 'f', 6)
                       .arg(left + 1.0 / 16.0, 0, 'f', 6)
                       .arg(top + 1.0 / 16.0, 0, 'f', 6)
                       .toLatin1());
    }
    return true;
}
