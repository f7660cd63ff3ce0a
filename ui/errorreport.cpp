#include "ui/errorreport.h"

#include "settings/usererror.h"

#include <QMessageBox>

namespace {

ErrorReporter &currentReporter()
{
    static ErrorReporter reporter;
    return reporter;
}

} // namespace

void ReportError(const QString &text)
{
    const QString message = text + QLatin1Char('.');
    if (currentReporter()) {
        currentReporter()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromLatin1(AppTitle), message, QMessageBox::Ok);
}

void SetErrorReporter(ErrorReporter reporter)
{
    currentReporter() = std::move(reporter);
}

void RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const UserError &error) {
        ReportError(error.text());
    } catch (const std::exception &error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    }
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserError &error) {
        ReportError(error.text());
    } catch (const std::exception &error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
