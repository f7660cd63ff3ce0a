#pragma once

#include <cstdint>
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

// Which file a path named, and in what state: equal identities mean the same
// file, unchanged.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    long long size = -1;
    long long modifiedNs = 0;
    long long changedNs = 0;

    bool operator==(const FileIdentity &) const = default;
};

// The identity of the file path names now; the default identity when there
// is none.
FileIdentity IdentityOf(const std::string &path);

// A file up to this size is always loaded whole before the window shows.
inline constexpr long long SettingsHeadLimit = 64 * 1024;

// Loads what the window needs before it can show: its on-top flag, top and
// left. A file that is missing, small, too large, not a plain file, or whose
// first 4 KiB do not hold three whole lines is loaded whole, as LoadSettings
// does, and the result is true. Otherwise lines get only the file's first
// three lines and the result is false: LoadSettings then loads the rest of
// the table, once the window is up, and headFrom, when given, gets the
// identity of the file the head was read from. Throws as LoadSettings does.
bool LoadSettingsHead(SettingsLines &lines, const std::string &path, FileIdentity *headFrom = nullptr);
