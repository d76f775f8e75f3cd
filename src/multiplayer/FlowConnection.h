#pragma once

#include <memory>

class CCJSONCallback;
class CCLambdaCallback;
class CCText;
class ScenePlayManager;

// The flow's side of the server connection (gMultiplayerManager): the login, disconnect and
// game-update listeners the flow registers with the connection's lists, and the questions and
// statements every part of the flow shares. Without a connection nothing is registered or
// sent.
class FlowConnection
{
public:
    // Registers the three listeners; they call the flow only while it is alive.
    explicit FlowConnection(ScenePlayManager &flow);
    ~FlowConnection();
    FlowConnection(const FlowConnection &) = delete;
    FlowConnection &operator=(const FlowConnection &) = delete;

    // Takes the listeners off the connection's lists; safe to run twice.
    void release();

    static bool isReady();
    // The connection's login id, "" before a login or without a connection.
    static const char *loginID();
    static bool isLoginID(const char *id);
    // Evaluates a statement (from ServerScripts) in the server page.
    static void send(const CCText &script);

private:
    // Owned here; the connection's lists only point at them.
    std::unique_ptr<CCLambdaCallback> loginListener;
    std::unique_ptr<CCLambdaCallback> disconnectListener;
    std::unique_ptr<CCJSONCallback> updateListener;
};
