#pragma once

#include "platform/CCWebPage.h"

// A visible page over the game; reports its loads through the app manager's
// WebViewLoadedNativeThread.
class CCWebView : public CCWebPage
{
    Q_OBJECT

public:
    explicit CCWebView(QWidget *parent);

protected:
    void reportLoaded(const char *url, const char *data) override;
};
