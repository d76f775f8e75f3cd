/*
 * Links the flow to the multiplayer manager by putting three listeners on the manager's lists and
 * taking the same pointers off again. Login and disconnect call the flow directly, while game
 * updates pass through a callback that checks the flow is alive before handing over the JSON.
 * Registration happens only in the constructor, so the manager must exist by then.
 */
#include "multiplayer/FlowConnection.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCJSONCallback.h"
#include "engine/CCLazyCallback.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ScenePlayManager.h"

namespace
{
// A game update for the flow: hands the update's data to the dispatcher while the flow lives.
class UpdateCallback : public CCJSONCallback
{
public:
    // The lazy pointer and id are copied now so that run() can test whether the flow is alive
    // without reading through the reference.
    explicit UpdateCallback(ScenePlayManager &owner)
        : owner(owner), ownerLazyPointer(owner.lazyPointer), ownerLazyID(owner.lazyID)
    {
    }

    void run() override
    {
        if (json && isLazyAlive(ownerLazyPointer, ownerLazyID))
        {
            owner.handleUpdate(json);
        }
    }

private:
    ScenePlayManager &owner;
    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;
};
} // namespace

FlowConnection::FlowConnection(ScenePlayManager &flow)
    : loginListener(std::make_unique<CCLazyFunctionCallback>(&flow, [&flow]() { flow.onLoggedIn(); })),
      disconnectListener(std::make_unique<CCLazyFunctionCallback>(&flow, [&flow]() { flow.onDisconnected(); })),
      updateListener(std::make_unique<UpdateCallback>(flow))
{
    if (gMultiplayerManager)
    {
        gMultiplayerManager->loginListeners.add(loginListener.get());
        gMultiplayerManager->disconnectListeners.add(disconnectListener.get());
        gMultiplayerManager->updateListeners.add(updateListener.get());
    }
}

FlowConnection::~FlowConnection()
{
    // The listeners are freed after this body ends, so they must leave the lists here or the lists
    // would keep dangling pointers.
    release();
}

void FlowConnection::release()
{
    if (gMultiplayerManager)
    {
        gMultiplayerManager->loginListeners.remove(loginListener.get());
        gMultiplayerManager->disconnectListeners.remove(disconnectListener.get());
        gMultiplayerManager->updateListeners.remove(updateListener.get());
    }
}

bool FlowConnection::isReady()
{
    return gMultiplayerManager && gMultiplayerManager->isReady();
}

// The text belongs to the manager, so copy it if it must outlast a change of login.
const char *FlowConnection::loginID()
{
    return gMultiplayerManager ? gMultiplayerManager->loginID.cString() : "";
}

bool FlowConnection::isLoginID(const char *id)
{
    // Without a manager no id matches, not even the empty one that loginID() returns then.
    return gMultiplayerManager && CCText::equals(loginID(), id ? id : "");
}

void FlowConnection::send(const CCText &script)
{
    CCAppManagerBase::runWebJSScript(script.buffer);
}
