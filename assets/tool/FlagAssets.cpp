#include "FlagAssets.h"

#include "AssetWriter.h"
#include "UiKit.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace
{

// Flags are shown at their own pixel size on the versus splash: fit them in 150 x 100 with a
// thin dark edge so white flags stay visible on light backgrounds.
QImage framed(const QImage &source)
{
    const QImage scaled =
        source.convertToFormat(QImage::Format_ARGB32).scaled(144, 94, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage img = UiKit::blank(scaled.width() + 6, scaled.height() + 6);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(16, 20, 31, 200));
    p.drawImage(3, 3, scaled);
    return img;
}

} // namespace

namespace FlagAssets
{

void generate(AssetWriter &out, const QString &flagDir)
{
    const QStringList files = QDir(flagDir).entryList({"??.png"}, QDir::Files, QDir::Name);
    if (files.size() < 249)
    {
        out.fail(QString("only %1 two-letter flags in %2; run scripts/setup.sh").arg(files.size()).arg(flagDir));
        return;
    }
    for (const QString &file : files)
    {
        const QString code = file.left(2).toLower();
        const QImage source(flagDir + "/" + file);
        if (source.isNull())
        {
            out.fail("cannot read flag " + file);
            continue;
        }
        const QImage flag = framed(source);
        out.png("common/flags/flag_" + code + ".png", flag);
        if (code == "gb")
            out.png("common/flags/flag_uk.png", flag);
    }
}

} // namespace FlagAssets
