#include "ui/clipboardretry.h"

#include "ui/dropmargin.h"
#include "ui/x11frame.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

ClipboardRetry::ClipboardRetry(QWidget &window, DropMargin &margin)
    : QObject(&window)
    , m_window(window)
    , m_margin(margin)
{
    setObjectName(QStringLiteral("clipboardRetry"));
    NeedsFocus = [this] { return X11WindowManagerName(&m_window) == QLatin1String("wlroots wm"); };
    m_window.installEventFilter(this);
    // Another program's copy since: that is what the clipboard holds now.
    // The copy offered again is made when nothing waits any more.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && m_waiting) {
            m_waiting = false;
            m_margin.endWaiting();
        }
    });
}

void ClipboardRetry::Copied()
{
    m_waiting = false;
    if (m_window.isActiveWindow() || !NeedsFocus())
        return;
    // pelmoru owns the clipboard: its text is read without asking another
    // program.
    m_text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    m_waiting = true;
    m_margin.showWaiting(tr("クリップボードはウィンドウが前面に来たときに渡します"));
}

bool ClipboardRetry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowActivate && m_waiting) {
        m_waiting = false;
        QGuiApplication::clipboard()->setText(m_text, QClipboard::Clipboard);
        DropAnswer done;
        done.kind = DropAnswer::Done;
        m_margin.showAnswer(done);
    }
    return false;
}
