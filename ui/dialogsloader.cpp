/*
 * Finds the dialogs' module on disk, loads it and hands out its table of makers. Dialogs asks
 * LoadDialogMakers to go through the candidate paths, and keeps the result in a static pointer, so
 * a successful load happens once.
 */
#include "ui/dialogsloader.h"

#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QStringList DialogModuleCandidates()
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("/pelmoru-dialogs.so");
    return {here + QStringLiteral("/" PELMORU_DIALOGS_DIR) + name, here + name};
}

const DialogMakers *LoadDialogMakers(const QStringList &candidates, QString &error)
{
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Every symbol now: a module that does not fit the program fails
        // here, not in the middle of a dialog.
        void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        // A file that exists but does not load ends the search, so the error names the real cause
        // instead of a missing module.
        if (module == nullptr) {
            error = QCoreApplication::translate("Dialogs", "ダイアログのモジュールを読み込めません: %1")
                        .arg(QString::fromLocal8Bit(::dlerror()));
            return nullptr;
        }
        using Entry = const DialogMakers *(*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, "pelmoru_dialog_makers"));
        const DialogMakers *makers = entry != nullptr ? entry() : nullptr;
        // The version is compared before any function pointer in the table is used, since a
        // different layout could put something else there.
        if (makers == nullptr || makers->version != DialogMakersVersion) {
            ::dlclose(module);
            error = QCoreApplication::translate("Dialogs", "%1 は別のビルドのダイアログのモジュールです").arg(path);
            return nullptr;
        }
        error.clear();
        // The handle is left open on purpose: the table and the functions it points to live inside
        // the module.
        return makers;
    }
    error = QCoreApplication::translate("Dialogs", "ダイアログのモジュールがありません: %1")
                .arg(candidates.join(QStringLiteral(", ")));
    return nullptr;
}

const DialogMakers *Dialogs(QString &error)
{
    // Kept once read: the module stays for the rest of the run.
    static const DialogMakers *makers = nullptr;
    // A failed load leaves the pointer null, so the next call searches again.
    if (makers == nullptr)
        makers = LoadDialogMakers(DialogModuleCandidates(), error);
    else
        error.clear();
    return makers;
}
