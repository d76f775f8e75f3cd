// Asset generator: writes every packaged resource of the game (models, textures, menu and HUD
// images, the font page, flags, sounds) and the extra level objects of the stand-in model server.
#include "AndroidModels.h"
#include "AssetWriter.h"
#include "ContactSheet.h"
#include "DedaduzModels.h"
#include "FlagAssets.h"
#include "FontAssets.h"
#include "FxAssets.h"
#include "HudAssets.h"
#include "LevelAssets.h"
#include "MenuAssets.h"
#include "PixelFont.h"
#include "ServedObjects.h"
#include "SocialAssets.h"
#include "SoldierModels.h"
#include "SoundAssets.h"
#include "TankModels.h"
#include "ThemeScreens.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

// Checks the options, loads the font, then passes one AssetWriter through the generators in turn.
// Returns 2 for a missing required option, 1 when the font fails to load or the writer is not ok
// at the end, and 0 otherwise.
int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. The offscreen one needs no display, and a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; build machines often have none.
    QTemporaryDir runtimeDir;
    // runtimeDir is declared before app, so it is destroyed after it and the folder exists for as
    // long as Qt runs.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption({"resources", "Resources/ folder to fill.", "dir"});
    args.addOption({"served", "Folder of the model server's extra level objects.", "dir"});
    args.addOption({"font", "Pixel font file (8x8, woff/woff2/ttf).", "file"});
    args.addOption({"font-licence", "Licence text of the font, packaged beside the font page.", "file"});
    args.addOption({"flags", "Folder of country flag PNGs named by lower-case ISO code.", "dir"});
    args.addOption({"contact-sheet", "Preview image to write.", "file"});
    args.process(app);
    // An option given with an empty value counts as missing. The font licence and the contact
    // sheet are optional.
    for (const char *required : {"resources", "served", "font", "flags"})
        if (args.value(required).isEmpty())
        {
            std::fprintf(stderr, "korvelin_asset_tool: --%s is required\n", required);
            return 2;
        }

    AssetWriter out(args.value("resources"), args.value("served"));
    PixelFont font;
    QString error;
    // Loaded before any generator runs, so a bad font ends the program before the first one
    // starts.
    if (!font.load(args.value("font"), &error))
    {
        std::fprintf(stderr, "korvelin_asset_tool: %s\n", qPrintable(error));
        return 1;
    }
    TankModels::generate(out);
    SoldierModels::generate(out);
    DedaduzModels::generate(out);
    AndroidModels::generate(out);
    FxAssets::generate(out);
    LevelAssets::generate(out);
    ServedObjects::generate(out);
    FontAssets::generate(out, font, args.value("font-licence"));
    HudAssets::generate(out, font);
    MenuAssets::generate(out, font);
    SocialAssets::generate(out, font);
    // Skipped if the writer is no longer ok by this point, while the flags and sounds below run
    // regardless.
    if (out.ok())
        ThemeScreens::generate(out, font);
    FlagAssets::generate(out, args.value("flags"));
    SoundAssets::generate(out);

    // Comes after all the generators, and only when the writer is still ok.
    if (out.ok() && !args.value("contact-sheet").isEmpty())
        ContactSheet::write(out, font, args.value("contact-sheet"));

    // Errors are gathered in the writer and printed together here, so one run can report several
    // of them.
    for (const QString &e : out.errorList())
        std::fprintf(stderr, "korvelin_asset_tool: %s\n", qPrintable(e));
    if (!out.ok())
        return 1;
    std::printf("korvelin_asset_tool: wrote %d files\n", out.fileCount());
    return 0;
}
