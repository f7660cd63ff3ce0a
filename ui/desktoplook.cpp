#include "ui/desktoplook.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <QWidget>

QPalette PaletteFor(ColorScheme scheme)
{
    // Roles not set below keep the style's own colours.
    QPalette palette = QApplication::style()->standardPalette();
    if (scheme != ColorScheme::Dark)
        return palette;
    const QColor window(0x30, 0x30, 0x30);
    const QColor base(0x24, 0x24, 0x24);
    const QColor text(0xee, 0xee, 0xee);
    const QColor dimmed(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    palette.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Dark, QColor(0x1c, 0x1c, 0x1c));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all groups, so the dimmed Disabled colours must come after
    // the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    return palette;
}

DesktopLook::DesktopLook(QString path)
    : m_file(std::move(path))
    , m_scheme(QGuiApplication::desktopSettingsAware() ? ColorScheme::None : m_file.LastColorScheme())
    // Only a hint for the next start's first paint: a file that cannot take
    // it costs the next start a moment of the other palette, nothing more.
    , m_hint(m_scheme, [this](ColorScheme scheme) { m_file.SaveColorScheme(scheme); })
    , m_desktop([this](ColorScheme scheme) { hear(scheme); })
{
    // A light or no preference (or no following at all) is the toolkit's
    // own palette, left as it is.
    if (m_scheme == ColorScheme::Dark)
        QApplication::setPalette(PaletteFor(m_scheme));
}

void DesktopLook::FollowAfterFirstPaint(QWidget *window)
{
    if (!QGuiApplication::desktopSettingsAware())
        window->installEventFilter(this);
}

bool DesktopLook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // Removed at the first paint, so later paints do not start following again. The filter
        // runs before the window handles the event; queueing the call lets that paint finish
        // first.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { m_desktop.Follow(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// Heard only while following, which only a look of pelmoru's own does.
void DesktopLook::hear(ColorScheme scheme)
{
    m_hint.Hear(scheme);
    if (scheme == m_scheme)
        return;
    QApplication::setPalette(PaletteFor(scheme));
    m_scheme = scheme;
}
