#pragma once

#include "platform/MainWindowChild.h"

class CCText;

// What the app manager does with a page laid over the main window. Nothing here is defined out
// of line, so holding and driving a page needs no part of QtWebKit (see WebViews.h).
class WebPageView : public MainWindowChild
{
public:
    virtual void openPage(const char *url) = 0;
    // Stores the script's value as UTF-8 text (empty when it has no text form); without a view
    // result is left unchanged.
    virtual void evaluateScript(const char *script, CCText &result) = 0;
    virtual bool isPageLoaded() const = 0;
    virtual void hideView() = 0;
    // Hides the page and lets Qt delete it: the pointer is not used afterwards.
    virtual void close() = 0;
};
