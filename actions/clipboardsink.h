#pragma once

#include <string>

// Where the CLIP action puts its text: the system clipboard in the program.
class ClipboardSink
{
public:
    virtual ~ClipboardSink() = default;
    virtual void SetText(const std::string &text) = 0;
};
