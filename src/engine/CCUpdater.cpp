/*
 * Steps a list of updaters, taking an ended one off the list before its finish() runs and before
 * it is deleted.
 */
#include "engine/CCUpdater.h"

#include "engine/CCTypedList.h"

void stepUpdaters(CCTypedList<CCUpdater> &updaters, float delta)
{
    for (int i = 0; i < updaters.count();)
    {
        CCUpdater *updater = updaters.get(i);
        if (updater->update(delta))
        {
            ++i;
            continue;
        }
        updaters.remove(updater);
        updater->finish();
        updater->destruct();
        delete updater;
    }
}
