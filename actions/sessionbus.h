#pragma once

// Whether libdbus would find a session bus without starting one: without an
// address it falls back to the socket in XDG_RUNTIME_DIR, and after that to
// launching a bus of its own for the X display, which pelmoru never wants.
bool SessionBusKnown();
