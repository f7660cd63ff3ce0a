#pragma once

#include <string>

// Why the file at path cannot be started, as far as the file system tells
// before the start, as an errno value: 0 for a regular file this process
// may execute.
int FileStartError(const std::string &path);

// The full path of a program found on PATH; empty when there is none. Only
// absolute entries of PATH are searched, never the current directory; a
// candidate must be a regular file this process may execute.
std::string FindOnPath(const std::string &program);

// The file a program names: a name with "/" is that file, any other is
// looked up on PATH (FindOnPath); empty when it is not found.
std::string ProgramPath(const std::string &program);

// FileStartError for a program's file (ProgramPath): ENOENT when there is
// none.
int StartError(const std::string &program);
