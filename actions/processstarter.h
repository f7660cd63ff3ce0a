#pragma once

#include <string>
#include <vector>

// Starts a program from an argument vector, never through a shell.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;

    // argv[0] is the program: looked up on PATH when it holds no "/".
    // A non-empty workingDir is the child's working directory, and its PWD.
    // Returns whether the program started; a failed start changes nothing.
    virtual bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) = 0;
};
