/*
 * Resolves a program's name to a file and tells, as an errno value, whether it could be started;
 * FindOnPath and StartError share the FileStartError test.
 */
#include "actions/programlookup.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

int FileStartError(const std::string &path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    // Directories usually carry execute permission too, so access alone would accept them.
    if (!S_ISREG(st.st_mode))
        return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

std::string FindOnPath(const std::string &program)
{
    // The default applies only to an unset PATH; a PATH set to nothing has no absolute entry, so
    // nothing is found.
    const QByteArray path
        = qEnvironmentVariableIsSet("PATH") ? qgetenv("PATH") : QByteArrayLiteral("/usr/local/bin:/usr/bin:/bin");
    for (const QByteArray &dir : path.split(':')) {
        if (!dir.startsWith('/'))
            continue;
        std::string candidate = dir.toStdString() + "/" + program;
        if (FileStartError(candidate) == 0)
            return candidate;
    }
    return std::string();
}

std::string ProgramPath(const std::string &program)
{
    return program.find('/') != std::string::npos ? program : FindOnPath(program);
}

int StartError(const std::string &program)
{
    const std::string path = ProgramPath(program);
    return path.empty() ? ENOENT : FileStartError(path);
}
