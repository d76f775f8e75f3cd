/*
 * Catches exceptions at Qt's event delivery, so that none unwinds through the event loop.
 */
#include "platform/ApplicationClass.h"

#include <cstdlib>

// Qt keeps the reference to argc, so argc and argv must outlive this object.
ApplicationClass::ApplicationClass(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool ApplicationClass::notify(QObject *receiver, QEvent *event)
{
    try
    {
        return QApplication::notify(receiver, event);
    }
    catch (const char *)
    {
        return false;
    }
    catch (...)
    {
        std::abort();
    }
}
