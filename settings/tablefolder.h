#pragma once

#include <string>

// The folder whose pelmoru.dat a run uses: the start folder, or with
// --user-table the user's own folder in the configuration home.
struct TableFolder
{
    std::string Dir;
    // The user's own table (--user-table), not the start folder's.
    bool User = false;
};

// ConfigHome()/pelmoru: pelmoru's own folder, of the user's own table and
// the preferences.
std::string UserTableDir();

// Makes dir and each missing folder above it, 0700 as the base directory
// specification asks for the folders it makes. Throws UserError naming the
// folder that cannot be made, or that is there but not a folder.
void MakePrivateDirs(const std::string &dir);

// The folder of the table for a start in startDir: startDir itself, or with
// userTable the user's own folder, made (with its missing parents) private
// to the user when it is not there. Throws UserError naming the folder when
// it cannot be made or is not a folder.
TableFolder ChooseTableFolder(bool userTable, const std::string &startDir);
