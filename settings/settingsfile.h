#pragma once

#include <string>

class SettingsLines;

// The settings file's name, in the working directory at start-up.
inline constexpr char SettingsFileName[] = "pelmoru.dat";

// The working directory as the system reports it.
std::string CurrentStartDir();

// StartDir followed by "/pelmoru.dat".
std::string SettingsPathFor(const std::string &startDir);

// Loads the settings file into lines. A file that does not exist is a first
// run: lines get the fresh layout (the window not on top, at its designed
// top and left, and an empty association table). A file that exists but cannot be read
// throws UserError, and lines keep what they held.
void LoadSettings(SettingsLines &lines, const std::string &path);
