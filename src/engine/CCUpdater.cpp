/*
 * Steps a list by index, moving on only past updaters that stay active.
 */
#include "engine/CCUpdater.h"

#include "engine/CCList.h"

void stepUpdaters(CCList &updaters, float delta)
{
    for (int i = 0; i < updaters.count;)
    {
        CCUpdater *updater = updaters.get<CCUpdater>(i);
        if (updater->update(delta))
        {
            ++i;
            continue;
        }
        // Unlinked first, while the pointer is still valid.
        updaters.remove(updater);
        updater->finish();
        updater->destruct();
        delete updater;
    }
}
