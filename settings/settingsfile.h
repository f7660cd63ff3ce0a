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

// A file up to this size is always loaded whole before the window shows.
inline constexpr long long SettingsHeadLimit = 64 * 1024;

// Loads what the window needs before it can show: its on-top flag, top and
// left. A file that is missing, small, too large, not a plain file, or whose
// first 4 KiB do not hold three whole lines is loaded whole, as LoadSettings
// does, and the result is true. Otherwise lines get only the file's first
// three lines and the result is false: LoadSettings then loads the rest of
// the table, once the window is up. Throws as LoadSettings does.
bool LoadSettingsHead(SettingsLines &lines, const std::string &path);
