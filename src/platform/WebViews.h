#pragma once

class CCWebJS;
class CCWebView;
class MainWindowChild;
class QWidget;

// Makes the web views (the server page, a visible page, the sign-in window). They need QtWebKit,
// which with what it pulls in is about forty libraries: linking them into the game made every
// start wait some tens of milliseconds for the dynamic linker before main, for views that open
// only once the lobby has answered. The game therefore keeps the views in a module of their own
// (korvelin_web), loaded the first time a view is asked for, or earlier on another thread
// (preloadWebViews); programs that link the views in (the tests) get them at once.
struct WebViews
{
    CCWebJS *(*createServerPage)(QWidget *parent);
    CCWebView *(*createPage)(QWidget *parent);
    // The sign-in window; it deletes itself when the login ends.
    MainWindowChild *(*openSignIn)(QWidget *parent);
};

// Null when the views cannot be had (a warning says why); the requests are then dropped.
const WebViews *webViews();
// Starts loading the views' module on another thread, so that the first page need not wait for
// it. Does nothing where the views are linked in.
void preloadWebViews();
