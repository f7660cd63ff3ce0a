#include "settings/settingsfile.h"

#include "settings/associations.h"
#include "settings/settingslines.h"

#include <cerrno>
#include <climits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string CurrentStartDir()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // A working folder that was removed has no name: stay relative to
        // it rather than fall back to the root.
        if (errno != ERANGE)
            return std::string(".");
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string SettingsPathFor(const std::string &startDir)
{
    return startDir + "/" + SettingsFileName;
}

void LoadSettings(SettingsLines &lines, const std::string &path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        lines.SetText(std::string("nomal\r\n177\r\n322\r\n").append(DataEnd).append("\r\n"));
        return;
    }
    lines.LoadFromFile(path);
}
