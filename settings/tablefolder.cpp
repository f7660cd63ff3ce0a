/*
 * Picks the folder that holds the table. The user's own one is made, with its missing parents,
 * before it is returned; the start folder is returned unchecked.
 */
#include "settings/tablefolder.h"

#include "settings/confighome.h"
#include "settings/usererror.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

void MakePrivateDirs(const std::string &dir)
{
    // A folder that cannot be looked at is no folder.
    std::error_code lookFailed;
    if (dir.empty() || std::filesystem::is_directory(dir, lookFailed))
        return;
    const std::size_t slash = dir.find_last_of('/');
    // Parents come first: /a/b/c recurses into /a/b, then /a, where the slash at index 0 ends it.
    if (slash != std::string::npos && slash > 0)
        MakePrivateDirs(dir.substr(0, slash));
    if (::mkdir(dir.c_str(), 0700) == 0)
        return;
    // A name that is there but no folder is told as such.
    const int error = errno == EEXIST ? ENOTDIR : errno;
    // EEXIST, mapped to ENOTDIR, is success when a folder is there now: another process may have
    // made it since the first look.
    if (error != ENOTDIR || !std::filesystem::is_directory(dir, lookFailed))
        throw UserError(QCoreApplication::translate("UserError", "フォルダ %1 を作れません: %2")
                            .arg(displayText(dir), QString::fromLocal8Bit(std::strerror(error))));
}

std::string UserTableDir()
{
    return ConfigHome() + "/pelmoru";
}

TableFolder ChooseTableFolder(bool userTable, const std::string &startDir)
{
    if (!userTable)
        return TableFolder{startDir, false};
    TableFolder table{UserTableDir(), true};
    MakePrivateDirs(table.Dir);
    return table;
}
