/*
 * Works out the table's folder from the environment and the file system, keeping no state between
 * calls. ChooseTableFolder returns the start folder unchecked, or builds the user's path through
 * ConfigHome and has MakePrivateDirs create it before returning.
 */
#include "settings/tablefolder.h"

#include "settings/usererror.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeDir()
{
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd *user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? std::string(user->pw_dir) : std::string("/");
}

bool isDir(const std::string &path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void MakePrivateDirs(const std::string &dir)
{
    if (dir.empty() || isDir(dir))
        return;
    const std::size_t slash = dir.find_last_of('/');
    // mkdir makes one level, so parents come first: /a/b makes /a, then /a/b. The slash > 0 test
    // stops at the root.
    if (slash != std::string::npos && slash > 0)
        MakePrivateDirs(dir.substr(0, slash));
    if (::mkdir(dir.c_str(), 0700) == 0)
        return;
    // A name that is there but no folder is told as such.
    const int error = errno == EEXIST ? ENOTDIR : errno;
    // A folder that appeared after the isDir check above, made by another process perhaps, counts
    // as success.
    if (error != ENOTDIR || !isDir(dir))
        throw UserError(QCoreApplication::translate("UserError", "フォルダ %1 を作れません: %2")
                            .arg(displayText(dir), QString::fromLocal8Bit(std::strerror(error))));
}

std::string ConfigHome()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    std::string home = homeDir();
    // /home/u/ loses its last slash; a bare / is kept here and emptied below, giving /.config.
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return (home == "/" ? std::string() : home) + "/.config";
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
