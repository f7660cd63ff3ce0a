#pragma once

#include <string>

// Whether path is a regular file this process may execute.
bool IsExecutableFile(const std::string &path);

// The full path of a program found on PATH; empty when there is none. Only
// absolute entries of PATH are searched, never the current directory; a
// candidate must be a regular file this process may execute.
std::string FindOnPath(const std::string &program);
