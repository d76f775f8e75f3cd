/*
 * Keeps one constant table of captureless lambdas that construct the concrete views, and hands out
 * its address: through webViews() when linked in, or through an exported C function when built as
 * a module.
 */
#include "platform/CCFBWebView.h"
#include "platform/CCWebJS.h"
#include "platform/CCWebView.h"
#include "platform/WebViews.h"

namespace
{
const WebViews linkedViews{
    [](QWidget *parent) -> CCWebJS * { return new CCWebJS(parent); },
    [](QWidget *parent) -> CCWebView * { return new CCWebView(parent); },
    [](QWidget *parent) -> MainWindowChild * { return new CCFBWebView(parent); },
};
} // namespace

#ifndef KORVELIN_WEB_MODULE
const WebViews *webViews()
{
    return &linkedViews;
}

void preloadWebViews()
{
}
#else
// The module's entry, looked up by name by the game (LoadedWebViews.cpp).
extern "C" __attribute__((visibility("default"))) const WebViews *korvelinWebViews()
{
    return &linkedViews;
}
#endif
