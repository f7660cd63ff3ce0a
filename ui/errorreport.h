#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The application's title, the caption of its reports.
inline constexpr char AppTitle[] = "pelmoru";

// Reports an error the one way the program does: a message box with an OK
// button and the stop icon, the text followed by a period, the application's
// title as caption. The program then carries on. The text is shown as it is,
// never as markup: it may hold any name.
void ReportError(const QString &text);

// Whether a modal box is up: a report, or a dialog shown modally. The window
// takes no drop and no key then.
bool BoxUp();

// Runs the action now when no box is up, and otherwise once the boxes have
// closed, in the order of the calls. So what arrives from outside while a
// box is up (a second start's hand-over) waits its turn, and one box shows
// at a time: an action that shows a box holds back those after it until the
// box has closed.
void WhenNoBox(std::function<void()> action);

// Replaces the message box, so that tests record reports instead of blocking.
// An empty reporter restores the message box.
using ErrorReporter = std::function<void(const QString &text)>;
void SetErrorReporter(ErrorReporter reporter);

// Runs one event handler: a failure inside it abandons the handler and is
// reported.
void RunHandler(const std::function<void()> &handler);

// The application object: a failure that leaves an event handler is
// reported as RunHandler reports it, and the program runs on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
