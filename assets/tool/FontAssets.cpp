#include "FontAssets.h"

#include "AssetWriter.h"
#include "PixelFont.h"

#include <QFile>

namespace FontAssets
{

void generate(AssetWriter &out, const PixelFont &font, const QString &licenceFile)
{
    out.png("common/fonts/PressStartK.png", font.fontPage());
    out.text("common/fonts/PressStartK.data", font.fontData());
    // The page is a rendering of an SIL Open Font Licence font: its licence travels with it.
    if (!licenceFile.isEmpty())
    {
        QFile licence(licenceFile);
        if (licence.open(QIODevice::ReadOnly))
            out.text("common/fonts/PressStartK-OFL.txt", licence.readAll());
        else
            out.fail("cannot read " + licenceFile);
    }
}

} // namespace FontAssets
