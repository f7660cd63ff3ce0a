#pragma once

#include "settings/settingsfile.h"
#include "settings/settingslines.h"

#include <string>

// The settings of one start folder for the run: the path of pelmoru.dat, its
// lines, and their life from the read before the window shows to the save at
// close. A file that cannot be read is reported once and never saved over.
class Settings
{
public:
    // The first lines: the window's style, its top and its left.
    static constexpr int OnTopLine = 0;
    static constexpr int TopLine = 1;
    static constexpr int LeftLine = 2;
    // The word of the first line for a window that is not kept on top; any
    // other text keeps it on top.
    static constexpr char NormalWord[] = "nomal";
    static constexpr char OnTopWord[] = "ontop";

    explicit Settings(std::string path);

    const std::string &Path() const { return m_path; }

    // Reads the whole file (LoadSettings). Throws UserError when the file
    // exists but cannot be read; the settings are then never saved.
    void Load();

    // The whole table, for reading and for edits.
    SettingsLines &Lines() { return m_lines; }

    bool OnTop() const;
    void SetOnTop(bool onTop);
    // Throw UserError for a line that is not a number.
    int Top() const;
    int Left() const;

    // Whether the file was read, and so may be replaced by a save.
    bool Readable() const { return m_readable; }

    // Records the window's place and writes the file. A table at the size
    // limit, with no room for a longer place, is written with its old place,
    // and one line on stderr says so. Returns
    // false, and writes nothing, for a file that could not be read; throws
    // UserError when the save fails.
    bool Save(int top, int left);

private:
    std::string m_path;
    ::SettingsLines m_lines;
    bool m_readable = false;
};
