#pragma once

// The fakes the tests pass through the window's and the drop actions' seams:
// a process starter and a clipboard that write down what they were given.

#include "actions/clipboardsink.h"
#include "actions/processstarter.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

struct StartCall
{
    std::vector<std::string> argv;
    std::string workingDir;

    bool operator==(const StartCall &other) const = default;
};

// For a failed comparison's message; found by argument lookup.
inline void PrintTo(const StartCall &call, std::ostream *os)
{
    *os << "{";
    for (const std::string &arg : call.argv)
        *os << '"' << arg << "\" ";
    *os << "in \"" << call.workingDir << "\"}";
}

// Records every start; programs named in failing report a failed start.
class RecordingStarter : public ProcessStarter
{
public:
    bool Start(const std::vector<std::string> &argv, const std::string &workingDir) override
    {
        starts.push_back({argv, workingDir});
        return argv.empty() || failing.count(argv.front()) == 0;
    }

    std::vector<StartCall> starts;
    std::set<std::string> failing;
};

class RecordingClipboard : public ClipboardSink
{
public:
    void SetText(const std::string &text) override { texts.push_back(text); }

    std::vector<std::string> texts;
};
