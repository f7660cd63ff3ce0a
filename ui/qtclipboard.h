#pragma once

#include "actions/clipboardsink.h"

// The system clipboard (the CLIPBOARD selection on X11), as plain text.
class QtClipboard final : public ClipboardSink
{
public:
    void SetText(const std::string &text) override;
};
