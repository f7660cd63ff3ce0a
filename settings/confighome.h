#pragma once

#include <string>

// The user's configuration folder, which holds pelmoru's own folder (the
// user's table, the preferences) and the autostart entries:
// $XDG_CONFIG_HOME when it is an absolute path, otherwise (unset, empty or
// relative, which the base directory specification says to ignore)
// $HOME/.config, the home from the user database when HOME is no absolute
// path.
std::string ConfigHome();
