#pragma once

#include <QApplication>

// The Qt application. A text (const char *) thrown out of an event handler only leaves that
// event unhandled; any other exception ends the program at once.
class ApplicationClass : public QApplication
{
public:
    ApplicationClass(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
