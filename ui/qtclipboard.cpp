#include "ui/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::SetText(const std::string &text)
{
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())),
                                          QClipboard::Clipboard);
}
