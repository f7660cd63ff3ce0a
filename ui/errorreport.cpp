#include "ui/errorreport.h"

#include "settings/usererror.h"
#include "ui/language.h"

#include <QEvent>
#include <QMessageBox>

#include <deque>

namespace {

// The reporter tests put in place of the message box.
ErrorReporter testReporter;

// The actions held back while a box is up. They are looked at again each
// time a window hides: a box closing, or going with its window.
class WaitingForBoxes : public QObject
{
public:
    void add(std::function<void()> action)
    {
        if (m_actions.empty())
            qApp->installEventFilter(this);
        m_actions.push_back(std::move(action));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Once the box's own event loop has ended: another box may be up
        // by then, and the actions wait for that one.
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this, [this] { runDue(); }, Qt::QueuedConnection);
        return false;
    }

private:
    // Runs the actions held back, while no box is up.
    void runDue()
    {
        // An action's own box runs an event loop, which may bring this back.
        if (m_running)
            return;
        m_running = true;
        while (!m_actions.empty() && !BoxUp()) {
            const std::function<void()> action = std::move(m_actions.front());
            m_actions.pop_front();
            // A failure is reported like any handler's, and the rest run.
            RunHandler(action);
        }
        m_running = false;
        if (m_actions.empty())
            qApp->removeEventFilter(this);
    }

    std::deque<std::function<void()>> m_actions;
    bool m_running = false;
};

} // namespace

void ReportError(const QString &text)
{
    const QString message = text + QLatin1Char('.');
    if (testReporter) {
        testReporter(message);
        return;
    }
    NeedToolkitTranslations();
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(AppTitle), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool BoxUp()
{
    return QApplication::activeModalWidget() != nullptr;
}

void WhenNoBox(std::function<void()> action)
{
    if (!BoxUp()) {
        action();
        return;
    }
    static auto *waiting = new WaitingForBoxes;
    waiting->add(std::move(action));
}

void SetErrorReporter(ErrorReporter reporter)
{
    testReporter = std::move(reporter);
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

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
