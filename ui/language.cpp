/*
 * Chooses between Japanese and English from the system's UI languages and loads the matching
 * translators, which the application object owns.
 */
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
    // Tested by name, since QLocale gives "C" a language of its own, not Japanese; "ja-JP" passes
    // the test below, "de-DE" does not.
    if (first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return true;
    return QLocale(first).language() == QLocale::Japanese;
}

void InstallTranslators(QCoreApplication &app)
{
    if (PrefersJapanese(QLocale::system().uiLanguages()))
        return;
    auto *own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/pelmoru_en.qm")))
        QCoreApplication::installTranslator(own);
}

void NeedToolkitTranslations()
{
    static bool asked = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (asked || app == nullptr)
        return;
    // Set before loading, so a failed load is not tried again; a call without an application
    // object leaves it unset.
    asked = true;
    auto *toolkit = new QTranslator(app);
    const bool japanese = PrefersJapanese(QLocale::system().uiLanguages());
    if (toolkit->load(japanese ? QStringLiteral("qtbase_ja") : QStringLiteral("qtbase_en"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
}
