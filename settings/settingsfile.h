#pragma once

#include <string>

class SettingsLines;

// The settings file's name, in the working directory at start-up.
inline constexpr char SettingsFileName[] = "pelmoru.dat";

// What a first run starts with: the on-top flag, the designed top and left,
// and the end marker of the association table.
inline constexpr char FreshSettingsText[] = "nomal\r\n177\r\n322\r\nDATA END\r\n";

// The working directory as the system reports it.
std::string CurrentStartDir();

// StartDir followed by "/pelmoru.dat".
std::string SettingsPathFor(const std::string &startDir);

// Loads the settings file into lines. A file that does not exist is a first
// run: lines get the fresh layout. A file that exists but cannot be read
// throws UserError, and lines keep what they held.
void LoadSettings(SettingsLines &lines, const std::string &path);
