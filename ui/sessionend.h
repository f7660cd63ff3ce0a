#pragma once

#include <QObject>

class TForm1;

// Makes every end of the program pass through the main window's close, so
// that the settings are saved: SIGTERM, SIGINT and SIGHUP, the end of the
// desktop session, and, through a save at exit, the loss of the X server.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(TForm1 *form);
    ~SessionEnd() override;

private:
    void onSignal();

    TForm1 *m_form;
};
