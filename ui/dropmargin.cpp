#include "ui/dropmargin.h"

#include "actions/desktopnotice.h"
#include "actions/heldnames.h"
#include "actions/documentportal.h"
#include "actions/urilist.h"
#include "settings/usererror.h"
#include "ui/plaintext.h"
#include "ui/takeascopy.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <system_error>
#include <utility>

DropMargin::DropMargin(QWidget *window, QWidget *pages)
    : QObject(window)
    , m_window(window)
    , m_pages(pages)
    , m_signTimer(new QTimer(this))
{
    m_signTimer->setSingleShot(true);
    connect(m_signTimer, &QTimer::timeout, this, &DropMargin::clearSign);
    NotifyElsewhere = [](const QString &summary, const QString &body) { NotifyDesktop(summary, body); };
}

// Asking for the data directly costs one fetch from the source; asking first
// whether it is there costs one more. Whether it holds a local name is told
// by the first one. A drag with no URI at all is asked for its text, which
// is held.
void DropMargin::read(const QMimeData *mime)
{
    m_uriList = mime != nullptr ? mime->data(QString::fromLatin1(UriListMime)) : QByteArray();
    m_text = QByteArray();
    if (!UriListFits(std::size_t(m_uriList.size())))
        m_uriList = QByteArray();
    const std::string_view list(m_uriList.constData(), std::size_t(m_uriList.size()));
    const bool localName = !FirstLocalName(list).empty();
    // A program in a sandbox may offer its files by the portal's key, with
    // no local name: the list of formats tells, and the key is fetched only
    // at the drop. The files behind it come before links that are held
    // only.
    if (!localName && mime != nullptr && mime->hasFormat(QString::fromLatin1(FileTransferMime)))
        m_carries = Carries::PortalKey;
    else if (localName || !HeldNames::LinksOf(list).empty())
        m_carries = Carries::Names;
    else
        m_carries = Carries::Nothing;
    if (m_carries == Carries::Nothing && mime != nullptr && mime->hasFormat(QStringLiteral("text/plain"))) {
        m_uriList = QByteArray();
        m_text = mime->text().toUtf8();
        if (!UriListFits(std::size_t(m_text.size())))
            m_text = QByteArray();
        if (!m_text.trimmed().isEmpty())
            m_carries = Carries::Names;
    }
}

namespace {

// A drag that pelmoru itself started (the pictures' drag of the held
// names): the toolkit names the source object only for such a drag. The
// window takes nothing from it.
bool ownDrag(const QDropEvent *event)
{
    return event->source() != nullptr;
}

} // namespace

void DropMargin::dragEnter(QDragEnterEvent *event)
{
    // What the drag carries is the same until it leaves: look once, and act
    // on what was read then, so the drop needs no second fetch from the
    // source while it waits for the answer.
    if (!ownDrag(event))
        read(event->mimeData());
    dragMove(event);
}

void DropMargin::dragMove(QDragMoveEvent *event)
{
    if (ownDrag(event)) {
        event->ignore();
        return;
    }
    setWelcome(m_carries != Carries::Nothing && TakeAsCopy(event));
}

void DropMargin::dragLeave()
{
    m_uriList = QByteArray();
    m_text = QByteArray();
    m_carries = Carries::Nothing;
    setWelcome(false);
}

std::optional<QByteArray> DropMargin::drop(QDropEvent *event, QByteArray *text)
{
    if (ownDrag(event)) {
        event->ignore();
        return std::nullopt;
    }
    const Carries carries = m_carries;
    QByteArray uriList = m_uriList;
    QByteArray textRead = m_text;
    dragLeave();
    if (carries == Carries::Nothing || !TakeAsCopy(event))
        return std::nullopt;
    if (carries == Carries::Names) {
        if (text != nullptr)
            *text = std::move(textRead);
        return uriList;
    }
    // The files of the portal's key, as a list like any drop's.
    const std::optional<std::vector<std::string>> files
        = RetrieveThroughPortal(event->mimeData()->data(QString::fromLatin1(FileTransferMime)));
    if (!files || files->empty()) {
        // The source learns that nothing was taken.
        event->ignore();
        return std::nullopt;
    }
    QByteArray list;
    for (const std::string &file : *files) {
        list += QByteArray::fromStdString(FileUriOf(file));
        list += "\r\n";
    }
    return list;
}

void DropMargin::setWelcome(bool welcome)
{
    if (m_welcome == welcome)
        return;
    m_welcome = welcome;
    // Only the margin around the pages changes. The welcome is painted at
    // once, before the toolkit answers the source that the drop would be
    // taken: the user sees it as the source's cursor changes, and a drop
    // that follows right on that answer is not held behind the paint. Its
    // end, at a drop or a leave, waits for the next paint: the answer to a
    // drop goes first.
    const QRegion margin = QRegion(m_window->rect()) - QRegion(m_pages->geometry());
    if (welcome)
        m_window->repaint(margin);
    else
        m_window->update(margin);
}

void DropMargin::showAnswer(const DropAnswer &answer)
{
    m_toldElsewhere = false;
    showLateAnswer(answer);
}

// For a moment: a failure stays longer, and its tooltip names what could not
// be started; names left out stay as long, their number in the tooltip.
// After a drag from another window, pelmoru's is seldom the active one: the
// window shows its tooltips all the same (TForm1), and a failure is also
// told as a desktop notice.
void DropMargin::showLateAnswer(const DropAnswer &answer)
{
    if (answer.kind == DropAnswer::None)
        return;
    QStringList tip;
    if (answer.kind == DropAnswer::Failed) {
        const QString reason = QString::fromStdString(std::generic_category().message(answer.error));
        tip << (answer.folder ? tr("フォルダ %1 で端末を開けません: %2").arg(displayText(answer.what), reason)
                              : tr("%1 を起動できません: %2").arg(displayText(answer.what), reason));
    }
    if (answer.leftOut > 0)
        tip << tr("%1 個のファイルは処理していません: 1 回のドロップで起動するのは %2 個までです")
                   .arg(answer.leftOut)
                   .arg(DropActions::MostStarts);
    showSign(answer.kind, tip.join(QLatin1Char('\n')));
}

void DropMargin::showRegistration(bool recorded, const QString &text)
{
    m_toldElsewhere = false;
    showSign(recorded ? DropAnswer::Done : DropAnswer::Failed, text);
}

void DropMargin::showSign(DropAnswer::Kind kind, const QString &text)
{
    m_window->setToolTip(PlainTip(text));
    if (kind == DropAnswer::Failed && !m_toldElsewhere && !m_window->isActiveWindow() && NotifyElsewhere) {
        m_toldElsewhere = true;
        NotifyElsewhere(tr("ドロップしたファイルを処理できません"), text);
    }
    setSign(kind);
    m_signTimer->start(kind == DropAnswer::Done ? 1000 : 5000);
}

void DropMargin::showWaiting(const QString &reason)
{
    showSign(DropAnswer::Partial, reason);
    m_signTimer->stop();
}

// Every other sign ends by its timer: the amber that none ends is
// showWaiting's.
void DropMargin::endWaiting()
{
    if (m_sign == DropAnswer::Partial && !m_signTimer->isActive())
        clearSign();
}

void DropMargin::clearSign()
{
    m_window->setToolTip(QString());
    setSign(DropAnswer::None);
}

void DropMargin::setSign(DropAnswer::Kind sign)
{
    if (m_sign == sign)
        return;
    m_sign = sign;
    m_window->update(QRegion(m_window->rect()) - QRegion(m_pages->geometry()));
}

void DropMargin::paint()
{
    if (!m_welcome && m_sign == DropAnswer::None)
        return;
    QPainter painter(m_window);
    if (m_welcome) {
        // The margin around the pages lights up while a drop would be taken.
        QPen pen(m_window->palette().color(QPalette::Highlight));
        pen.setWidth(4);
        painter.setPen(pen);
        painter.drawRect(m_window->rect().adjusted(2, 2, -2, -2));
        return;
    }
    // Green for a drop done, amber for one that left names out, red for one
    // that could not start something.
    painter.setClipRegion(QRegion(m_window->rect()) - QRegion(m_pages->geometry()));
    const QColor colour = m_sign == DropAnswer::Done ? QColor(0x1e, 0x9e, 0x3c)
        : m_sign == DropAnswer::Partial              ? QColor(0xd8, 0x8c, 0x00)
                                                     : QColor(0xd0, 0x1c, 0x1c);
    painter.fillRect(m_window->rect(), colour);
}
