// A minimal game client for the two-client test: connects through the lobby and the server
// page, registers its device, signs in through the sign-in dialog (filling it by script, as a
// player would by hand), reads its profile and registers it with the game server. Prints
// "IDENTITY <login id> <facebook id>" and exits 0, or exits 1 naming the step it got stuck at.
//
//   korvelin_online_client <application root> <e-mail> <password>
// The hosts come from the KORVELIN_*_HOST settings in the environment.
#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCJSString.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCSettings.h"
#include "engine/CCText.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApi.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ServerScripts.h"
#include "platform/CCAppManager.h"
#include "platform/CCFBWebView.h"
#include "platform/CCWebJS.h"
#include "scene/CCSceneEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <jansson.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace
{
class ClientEngine : public CCSceneEngine
{
public:
    ~ClientEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    // Left empty because main adds the one scene this client needs.
    void startApp() override {}
};

// Lets a lambda receive the finished URL request. The request member is read when run is called,
// so it is the one set on the callback by then.
class Action : public CCURLCallback
{
public:
    explicit Action(std::function<void(CCURLRequest *)> action) : action(std::move(action)) {}
    void run() override { action(request); }

private:
    std::function<void(CCURLRequest *)> action;
};

// The same for callbacks without an argument. One instance lives on main's stack as the login
// listener, another is allocated and handed to StartLogin.
class Step : public CCLambdaCallback
{
public:
    explicit Step(std::function<void()> action) : action(std::move(action)) {}
    void run() override { action(); }

private:
    std::function<void()> action;
};

// The builder writes the complete script into the text from its two arguments, and the platform
// side then runs it in the server page.
void runScript(void (*build)(CCText &, const char *, const char *), const char *a, const char *b)
{
    CCText script;
    build(script, a, b);
    CCAppManagerBase::runWebJSScript(script.buffer);
}
} // namespace

// Runs a frame loop in which flags open one step after another: login, device, sign-in, profile,
// registration. A wrong argument count returns 2, which keeps it apart from a run that got stuck
// and returns 1.
int main(int argc, char **argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: korvelin_online_client <application root> <e-mail> <password>\n");
        return 2;
    }
    QApplication application(argc, argv);
    setApplicationRootPath(argv[1]);
    CCSettings::current();
    const std::string email = argv[2];
    const std::string password = argv[3];

    std::string step = "logging in";
    bool deviceRegistered = false;
    bool dialogFilled = false;
    bool signInDone = false;
    std::string facebookID;
    std::string facebookName;
    bool profileRequested = false;
    bool facebookRegistered = false;

    gEngine = new ClientEngine();
    gEngine->createNativeServices();
    gEngine->setupEngine();
    auto bridge = std::make_unique<CCAppManager>();
    auto *manager = new SceneMultiplayerManager();
    // The game flow registers the device after every login.
    Step onLogin([&] {
        runScript(ServerScripts::registerDevice, "Windows", KORVELIN_CLIENT_ID);
        deviceRegistered = true;
    });
    // The listener is on the stack, so both ways out of main remove it before they delete the
    // engine. It runs at each login, so a reconnection registers the device again.
    manager->loginListeners.add(&onLogin);
    gEngine->addScene(manager);

    QElapsedTimer clock;
    clock.start();
    QElapsedTimer finishing;
    // One limit of 60 s covers the complete run, not a single step.
    while (clock.elapsed() < 60000)
    {
        gEngine->runNativeJobs();
        gEngine->updateAndRender();
        // The web views live on Qt's event loop, which nothing else runs here. Up to 5 ms of
        // events are handled per frame.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        // IsLoginInProgress stops a second dialog from opening in the frames while the first one
        // is up.
        if (deviceRegistered && !CCFBApi::IsLoginInProgress() && !signInDone && !dialogFilled)
        {
            step = "opening the sign-in dialog";
            CCFBApi::ClearAccessToken();
            CCFBApi::StartLogin(new Step([&] { signInDone = true; }));
            dialogFilled = false;
        }
        // Fetched anew in each frame, because the dialog appears and goes away while the loop
        // runs.
        CCFBWebView *dialog = CCFBWebView::current();
        if (dialog && !dialogFilled && dialog->view())
        {
            QWebFrame *frame = dialog->view()->page()->mainFrame();
            // The sign-in page takes several frames to load. Until the password field exists the
            // script yields "false" and the next frame asks again.
            if (frame->evaluateJavaScript("String(!!document.getElementById('pass'))").toString() == "true")
            {
                step = "signing in";
                // The credentials are appended as script literals, so a quote inside a password
                // such as a"b stays part of the value instead of ending it.
                CCText fill("document.getElementById('email').value = ");
                CCJSString::appendLiteral(fill, email.c_str());
                fill.append("; document.getElementById('pass').value = ");
                CCJSString::appendLiteral(fill, password.c_str());
                fill.append("; document.querySelector('button[name=login]').click();");
                frame->evaluateJavaScript(QString::fromUtf8(fill.buffer));
                // The form is submitted once. If it comes back, it is not filled in again.
                dialogFilled = true;
            }
        }
        if (signInDone && !profileRequested)
        {
            // The sign-in can end without a token. Leaving the loop leads to the common failure
            // exit, which also names the step.
            if (CCFBApi::accessToken.isEmpty())
            {
                std::fprintf(stderr, "sign-in ended without a token\n");
                break;
            }
            step = "reading the profile";
            profileRequested = true;
            // An unusable answer leaves profile null, which the jansson calls accept: both strings
            // come out null, facebookID stays empty and the loop runs into its time limit while
            // "reading the profile". An id that is not a JSON string ends the same way.
            CCFBApi::RequestGraph(new Action([&](CCURLRequest *request) {
                                      json_t *profile = request->state > 4
                                                            ? json_loads(request->data.buffer, 0, nullptr)
                                                            : nullptr;
                                      const char *id = json_string_value(json_object_get(profile, "id"));
                                      const char *name = json_string_value(json_object_get(profile, "name"));
                                      // Copied before json_decref, because the two strings belong
                                      // to the profile object.
                                      facebookID = id ? id : "";
                                      facebookName = name ? name : "";
                                      json_decref(profile);
                                  }),
                                  "me", 0, true);
        }
        // A non-empty id doubles as the sign that the profile has arrived. The connection is
        // checked again, since it may have dropped during the sign-in.
        if (!facebookID.empty() && !facebookRegistered && manager->isReady())
        {
            step = "registering the profile";
            runScript(ServerScripts::registerFacebook, facebookID.c_str(), facebookName.c_str());
            facebookRegistered = true;
            finishing.start();
        }
        // Leave the page a moment to send the last event.
        if (facebookRegistered && finishing.elapsed() > 1000)
        {
            std::printf("IDENTITY %s %s\n", manager->loginID.buffer, facebookID.c_str());
            std::fflush(stdout);
            // The order matters: listener off, engine and its manager deleted, then the web view
            // object, and last the bridge as main returns.
            manager->loginListeners.remove(&onLogin);
            delete gEngine;
            gEngine = nullptr;
            delete bridge->webJS;
            return 0;
        }
    }
    // Reached through the time limit or the missing token; step still holds the last step begun.
    std::fprintf(stderr, "stopped while %s\n", step.c_str());
    manager->loginListeners.remove(&onLogin);
    delete gEngine;
    gEngine = nullptr;
    delete bridge->webJS;
    return 1;
}
