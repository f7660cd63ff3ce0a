#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool PrefersJapanese(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return true;
    const QString &first = uiLanguages.first();
    if (first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return true;
    return QLocale(first).language() == QLocale::Japanese;
}

namespace {

bool &toolkitAsked()
{
    static bool asked = false;
    return asked;
}

bool userPrefersJapanese()
{
    return PrefersJapanese(QLocale::system().uiLanguages());
}

} // namespace

void InstallTranslators(QCoreApplication &app)
{
    if (userPrefersJapanese())
        return;
    auto *own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/pelmoru_en.qm")))
        QCoreApplication::installTranslator(own);
}

void NeedToolkitTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (toolkitAsked() || app == nullptr)
        return;
    toolkitAsked() = true;
    auto *toolkit = new QTranslator(app);
    if (toolkit->load(userPrefersJapanese() ? QStringLiteral("qtbase_ja") : QStringLiteral("qtbase_en"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
}

bool ToolkitTranslationsAsked()
{
    return toolkitAsked();
}
