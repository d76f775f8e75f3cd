#include "app/CCAppEngine.h"
#include "app/CommandLine.h"
#include "audio/CCAudioOpenAL.h"
#include "engine/CCSettings.h"
#include "engine/CCTouchInput.h"
#include "platform/ApplicationClass.h"
#include "platform/CCMainWindow.h"

#include <QScreen>

namespace
{
CCEngine *createAppEngine(CCFrameClock *frameClock)
{
    return new CCAppEngine(frameClock);
}

void placeWindow(CCMainWindow &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
    {
        window.resize(480, 320);
        return;
    }
    // A tenth of twice the physical dpi is the distance a touch may wander and still be a tap.
    CCTouchInput::setTouchMovementToleranceBase(static_cast<float>(screen->physicalDotsPerInchX() * 2.0),
                                                static_cast<float>(screen->physicalDotsPerInchY() * 2.0));
    // Half the default screen, centred on a screen that starts at the desktop origin.
    const QRect geometry = screen->geometry();
    const int screenWidth = geometry.right() - geometry.left() + 1;
    const int screenHeight = geometry.bottom() - geometry.top() + 1;
    window.resize(static_cast<int>(screenWidth * 0.5), static_cast<int>(screenHeight * 0.5));
    window.move(static_cast<int>((screenWidth - screenWidth * 0.5) * 0.5),
                static_cast<int>((screenHeight - screenHeight * 0.5) * 0.5));
}
}

int main(int argc, char **argv)
{
    // Before the application object: it needs a display, which --help and --version do not.
    switch (CommandLine::read(argc, argv))
    {
    case CommandLine::Answer:
        return 0;
    case CommandLine::Refuse:
        return 2;
    case CommandLine::Play:
        break;
    }
    ApplicationClass application(argc, argv);
    CCSettings::current(); // read the environment once, before anything asks
    // Outlives the window, whose engine plays through it until it is deleted.
    std::unique_ptr<CCAudioOpenAL> audio = CCAudioOpenAL::openDevice();
    gAudio = audio.get();

    auto *window = new CCMainWindow(createAppEngine);
    placeWindow(*window);
    if (isWindowedMarkerSet())
    {
        window->show();
    }
    else
    {
        window->showFullScreen();
    }

    const int exitCode = ApplicationClass::exec();
    delete window;
    return exitCode;
}
