#pragma once

#include "platform/CCWebPage.h"

// The hidden page that hosts the game server's JavaScript client; reports its loads through
// the app manager's WebJSLoadedNativeThread.
class CCWebJS : public CCWebPage
{
    Q_OBJECT

public:
    explicit CCWebJS(QWidget *parent);

protected:
    void reportLoaded(const char *url, const char *data) override;
};
