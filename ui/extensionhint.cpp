/*
 * Two routes meet in update(): textChanged reports what the field now holds, and the event filter
 * catches a key that a full field turns down, which changes no text and so emits no signal. Label
 * and tooltip are rebuilt from the field's text on each call, with no state kept in between.
 */
#include "ui/extensionhint.h"

#include "ui/plaintext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

ExtensionHint::ExtensionHint(QLineEdit *field, int left, int top, int width)
    : QObject(field)
    , m_field(field)
    , m_label(new QLabel(field->parentWidget()))
{
    m_label->setObjectName(QStringLiteral("Hint1"));
    m_label->setTextFormat(Qt::PlainText);
    QFont small = m_label->font();
    small.setPixelSize(9);
    m_label->setFont(small);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd0, 0x1c, 0x1c));
    m_label->setPalette(palette);
    m_label->setGeometry(left, top, width, 14);
    m_label->hide();
    field->installEventFilter(this);
    // Passing false lets the next accepted change clear a refusal's hint.
    connect(field, &QLineEdit::textChanged, this, [this] { update(false); });
}

bool ExtensionHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        // A character typed into a full field, with nothing selected for it
        // to take the place of, is refused.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
        // With a maxLength() of 3, "txt" in the field and "a" typed, 3 >= 3 holds and the hint
        // shows.
        if (printable && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && m_field->text().size() >= m_field->maxLength() && !m_field->hasSelectedText())
            update(true);
    }
    return QObject::eventFilter(watched, event);
}

void ExtensionHint::update(bool refused)
{
    const QString text = m_field->text();
    QString word;
    QString tip;
    // The leading dot comes first: a key refused after ".tx" still shows the dot's hint.
    if (text.startsWith(QLatin1Char('.'))) {
        word = tr("「.」は不要");
        tip = tr("拡張子は「.」を付けずに入力します。このままでは末尾が %1 の名前に登録します").arg(text);
    } else if (refused) {
        word = tr("3 文字まで");
        tip = tr("拡張子は 3 文字までです。末尾が %1 の名前に登録します").arg(text);
    }
    m_label->setText(word);
    m_label->setVisible(!word.isEmpty());
    m_field->setToolTip(PlainTip(tip));
    // An empty text hides the tooltip that shows.
    QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())), PlainTip(tip), m_field);
}
