#pragma once

#include "actions/clipboardsink.h"
#include "ui/selectiontime.h"

// The system clipboard (the CLIPBOARD selection on X11), as plain text.
class QtClipboard final : public ClipboardSink
{
public:
    // A copy is done only once the server says that pelmoru owns the
    // clipboard; otherwise it fails, reported.
    void SetText(const std::string &text) override;

private:
    // Keeps the toolkit's claims to the selections ones the server takes,
    // the drags' among them, for the whole run.
    SelectionTimeGuard m_guard;
};
