#pragma once

#include "actions/dropactions.h"

#include <QByteArray>
#include <QObject>

#include <functional>

#include <optional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QTimer;
class QWidget;

// The window's margin around its pages, where a drop is seen: while a drag
// that carries a local name (or links or a text, which are only held) is
// over the window the margin lights up, and
// after a drop it shows the answer for a moment (green done, amber done with
// names left out, red something could not start; the tooltip says what).
// It reads what a drag carries once, when the drag enters, and hands that
// over at the drop.
class DropMargin : public QObject
{
    Q_OBJECT

public:
    // window is painted on; the margin is what pages leaves of it.
    DropMargin(QWidget *window, QWidget *pages);

    // The window's drag events, forwarded. A drag pelmoru itself started is
    // ignored.
    void dragEnter(QDragEnterEvent *event);
    void dragMove(QDragMoveEvent *event);
    void dragLeave();
    // The text/uri-list to act on, the event taken as a copy; nothing for a
    // drop that is refused. A drag that carried no URI but a text gives an
    // empty list, and the text in text. A drop that carries only the
    // document portal's transfer key gets its files from the portal here.
    std::optional<QByteArray> drop(QDropEvent *event, QByteArray *text = nullptr);

    // The answer of a drop that has acted.
    void showAnswer(const DropAnswer &answer);
    // The answer of a registration: green when it recorded the association,
    // red when not; the tooltip says what.
    void showRegistration(bool recorded, const QString &text);
    // The red of a drop whose action failed, the reason in the tooltip: the
    // same red as a registration's that recorded nothing.
    void showFailure(const QString &reason) { showRegistration(false, reason); }
    // An answer that comes after the drop's own (a terminal that ended at
    // once): shown the same, but it belongs to the drop answered last.
    void showLateAnswer(const DropAnswer &answer);

    // Amber, with the reason in the tooltip, until the next answer: a drop
    // done whose effect waits for something (the clipboard for the window's
    // activation).
    void showWaiting(const QString &reason);
    // Ends the amber of showWaiting when no answer came since.
    void endWaiting();

    // Tells a failure where the user looks while the window is not the
    // active one: NotifyDesktop, unless a test puts its own here. Called at
    // most once a drop.
    std::function<void(const QString &summary, const QString &body)> NotifyElsewhere;

    bool welcome() const { return m_welcome; }
    DropAnswer::Kind sign() const { return m_sign; }

    // Paints the welcome or the sign: the window's paintEvent calls it.
    void paint();

private:
    void showSign(DropAnswer::Kind kind, const QString &text);
    void read(const QMimeData *mime);
    void setWelcome(bool welcome);
    void setSign(DropAnswer::Kind sign);
    void clearSign();

    QWidget *m_window;
    QWidget *m_pages;
    QTimer *m_signTimer;
    bool m_welcome = false;
    DropAnswer::Kind m_sign = DropAnswer::None;
    // The drag over the window: its uri-list (or, without one, its text)
    // read when it entered, and what it carries: a local name, a link or a
    // text (Names), or no name but the document portal's transfer key;
    // Nothing again once it has left or dropped.
    enum class Carries { Nothing, Names, PortalKey };
    QByteArray m_uriList;
    QByteArray m_text;
    Carries m_carries = Carries::Nothing;
    // Whether the drop answered last has been told elsewhere.
    bool m_toldElsewhere = false;
};
