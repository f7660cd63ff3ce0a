/*
 * Looks the folder up afresh on each call, environment before user database, and creates nothing.
 */
#include "settings/confighome.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string homeDir()
{
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd *user = ::getpwuid(::getuid());
    // Copied out, since a later getpwuid call may overwrite the entry.
    return user != nullptr && user->pw_dir != nullptr ? std::string(user->pw_dir) : std::string("/");
}

} // namespace

std::string ConfigHome()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    std::string home = homeDir();
    // Drops one trailing slash: /home/a/ gives /home/a/.config.
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // A home of "/" gives /.config, not //.config.
    return (home == "/" ? std::string() : home) + "/.config";
}
