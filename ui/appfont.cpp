/*
 * Gives the program's dialogs one font and one window setup, which a dialog's constructor applies
 * with a single call to SetUpDialog.
 */
#include "ui/appfont.h"

#include <QDialog>
#include <QStringList>

QFont AppFont()
{
    QFont font;
    // The toolkit shows the first of these faces that the system has.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")});
    // A size in pixels, unlike one in points, doesn't change with the screen's logical DPI.
    font.setPixelSize(12);
    return font;
}

void SetUpDialog(QDialog *dialog, const QString &name, const QString &title)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFont(AppFont());
}
