#pragma once

#include <QStringList>

class QCoreApplication;

// Whether the user reads Japanese, the language of every text as written:
// their first UI language is Japanese, or no locale is set at all (C or
// POSIX). Every other language gets English.
bool PrefersJapanese(const QStringList &uiLanguages);

// Installs the translations for the user's UI language: for English, ours
// from the resources and the toolkit's own; for Japanese, only the
// toolkit's own. A missing toolkit translation leaves its texts as they are.
void InstallTranslators(QCoreApplication &app);
