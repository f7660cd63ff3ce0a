#include "actions/programlookup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

int FileStartError(const std::string &path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

std::string FindOnPath(const std::string &program)
{
    const char *value = std::getenv("PATH");
    const std::string_view path = value != nullptr ? value : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string_view dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir.front() != '/')
            continue;
        std::string candidate = std::string(dir) + "/" + program;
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
