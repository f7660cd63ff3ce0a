#pragma once

#include <QStringList>

class QCoreApplication;

// Whether the user reads Japanese, the language of every text as written:
// their first UI language is Japanese, or no locale is set at all (C or
// POSIX). Every other language gets English.
bool PrefersJapanese(const QStringList &uiLanguages);

// Installs our translations for the user's UI language: for English, ours
// from the resources; Japanese is the language of every text as written.
// The toolkit's own (its buttons, dialogs and edit menus) come later, by
// NeedToolkitTranslations.
void InstallTranslators(QCoreApplication &app);

// Installs the toolkit's translation for the user's UI language, once, the
// first time a standard box, dialog or edit menu is about to be made: most
// runs never show one. A missing toolkit translation leaves its texts as
// they are.
void NeedToolkitTranslations();
