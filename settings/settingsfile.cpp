#include "settings/settingsfile.h"

#include "settings/associations.h"
#include "settings/settingslines.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

std::string CurrentStartDir()
{
    // A working folder that was removed has no name: stay relative to it
    // rather than fall back to the root.
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string(".") : dir.string();
}

std::string SettingsPathFor(const std::string &startDir)
{
    return startDir + "/" + SettingsFileName;
}

void LoadSettings(SettingsLines &lines, const std::string &path)
{
    struct stat st = {};
    // lstat doesn't follow links, so a dangling link counts as existing: LoadFromFile then throws,
    // where stat would have made it a first run.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        lines.SetText(std::string("nomal\r\n177\r\n322\r\n").append(DataEnd).append("\r\n"));
        return;
    }
    lines.LoadFromFile(path);
}
