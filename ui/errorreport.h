#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The application's title, the caption of its reports.
inline constexpr char AppTitle[] = "pelmoru";

// Reports an error the one way the program does: a message box with an OK
// button and the stop icon, the text followed by a period, the application's
// title as caption. The program then carries on.
void ReportError(const QString &text);

// Replaces the message box, so that tests record reports instead of blocking.
// An empty reporter restores the message box.
using ErrorReporter = std::function<void(const QString &text)>;
void SetErrorReporter(ErrorReporter reporter);

// Runs one event handler: a failure inside it abandons the handler and is
// reported.
void RunHandler(const std::function<void()> &handler);

// The application object: a failure that leaves an event handler is
// reported, and the program runs on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
