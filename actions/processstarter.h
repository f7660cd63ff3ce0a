#pragma once

#include <functional>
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

    // Starts argv as Start does, or, when it does not start, each of the
    // fallbacks in turn in argv[0]'s place, until one starts. It starts
    // before it returns: the start itself never waits for the program.
    void StartAside(const std::vector<std::string> &argv, const std::string &workingDir = std::string(),
                    const std::vector<std::string> &fallbacks = {})
    {
        if (Start(argv, workingDir))
            return;
        for (const std::string &program : fallbacks) {
            std::vector<std::string> alternative = argv;
            alternative.front() = program;
            if (Start(alternative, workingDir))
                return;
        }
    }

    // Starts the first of choices, each an argument vector, that starts and
    // does not end at once with a failure status, as a program does that
    // cannot open its window; each in workingDir as Start does. failed is
    // called, on whatever thread, when none does. A starter may make the
    // starts aside and return at once; this one starts before it returns,
    // and takes a choice that starts for one that worked.
    virtual void StartFirstOf(const std::vector<std::vector<std::string>> &choices, const std::string &workingDir,
                              const std::function<void()> &failed = {})
    {
        for (const std::vector<std::string> &argv : choices) {
            if (Start(argv, workingDir))
                return;
        }
        if (failed)
            failed();
    }
};
