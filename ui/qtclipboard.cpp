#include "ui/qtclipboard.h"

#include "settings/usererror.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::SetText(const std::string &text)
{
    // Clipboard text is UTF-8: a name in another encoding would arrive as
    // the name of another file.
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes)
        throw UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ名をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできません"));
    QGuiApplication::clipboard()->setText(decoded, QClipboard::Clipboard);
    // The toolkit takes a claim that the server refused for done: the
    // clipboard would still hold what it held before.
    if (!SelectionTimeGuard::OwnsClipboard())
        throw UserError(QCoreApplication::translate("UserError", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできません: X ｻｰﾊﾞｰが拒否しました"));
}
