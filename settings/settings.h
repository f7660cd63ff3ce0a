#pragma once

#include "settings/settingsfile.h"
#include "settings/settingslines.h"

#include <string>

// The settings of one start folder for the run: the path of pelmoru.dat, its
// lines, and their life from the first read to the save at close.
//
// A large file is read in two steps: its first three lines before the window
// shows, the rest once it is up. Whoever asks for the table gets it whole,
// read from the very file the first lines came from; a file that cannot be
// read, or that changed in between, is reported once and never saved over.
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

    // Reads what the window needs before it shows (the whole file when it
    // is small). Throws UserError when the file exists but cannot be read;
    // the settings are then never saved.
    void Load();

    // Reads the rest of a large table, when only its head is loaded. Throws
    // UserError once when the file cannot be read, or is no longer the file
    // the head came from; the table then stays the head and is never saved.
    void Complete();

    // The whole table, for reading and for edits.
    SettingsLines &Lines();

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
    FileIdentity m_headFrom;
    bool m_readable = false;
    bool m_whole = true;
};
