#include "engine/CCUpdater.h"

#include "engine/CCTypedList.h"

namespace
{

CCUpdater *entry(const CCTypedList<CCUpdater> &updaters, int index) { return updaters.get(index); }
CCUpdater *entry(const CCList &updaters, int index) { return updaters.get<CCUpdater>(index); }

template <typename List> void stepEach(List &updaters, float delta)
{
    for (int i = 0; i < updaters.count;)
    {
        CCUpdater *updater = entry(updaters, i);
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

} // namespace

void stepUpdaters(CCTypedList<CCUpdater> &updaters, float delta)
{
    stepEach(updaters, delta);
}

void stepUpdaters(CCList &updaters, float delta)
{
    stepEach(updaters, delta);
}
