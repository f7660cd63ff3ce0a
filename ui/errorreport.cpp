#include "ui/errorreport.h"

#include "settings/usererror.h"
#include "ui/language.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include <deque>

namespace {

ErrorReporter &currentReporter()
{
    static ErrorReporter reporter;
    return reporter;
}

// The actions held back while a box is up, and the box they wait for.
class WaitingForBoxes : public QObject
{
public:
    void add(std::function<void()> action)
    {
        m_actions.push_back(std::move(action));
        watch();
    }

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
        if (!m_actions.empty())
            watch();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Hide)
            boxGone();
        return false;
    }

private:
    // Waits for the topmost box to hide or go.
    void watch()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (box != nullptr && box == m_box)
            return;
        unwatch();
        if (box == nullptr) {
            // None is up (it went while the actions ran): they are due.
            QMetaObject::invokeMethod(
                this, [this] { runDue(); }, Qt::QueuedConnection);
            return;
        }
        m_box = box;
        box->installEventFilter(this);
        m_boxDestroyed = connect(box, &QObject::destroyed, this, [this] { boxGone(); });
    }

    void unwatch()
    {
        if (m_box != nullptr)
            m_box->removeEventFilter(this);
        disconnect(m_boxDestroyed);
        m_box = nullptr;
    }

    void boxGone()
    {
        unwatch();
        // Once the box's own event loop has ended: another box may be up
        // by then, and the actions wait for that one.
        QMetaObject::invokeMethod(
            this, [this] { runDue(); }, Qt::QueuedConnection);
    }

    std::deque<std::function<void()>> m_actions;
    QPointer<QWidget> m_box;
    QMetaObject::Connection m_boxDestroyed;
    bool m_running = false;
};

WaitingForBoxes &waiting()
{
    static WaitingForBoxes *instance = new WaitingForBoxes;
    return *instance;
}

} // namespace

void ReportError(const QString &text)
{
    const QString message = text + QLatin1Char('.');
    if (currentReporter()) {
        currentReporter()(message);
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
    waiting().add(std::move(action));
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
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
