#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the system browser: QDesktopServices hands it the URLs it would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};
