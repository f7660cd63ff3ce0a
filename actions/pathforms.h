#pragma once

#include "settings/preferences.h"

#include <string>
#include <string_view>
#include <vector>

// The name as one word of a POSIX shell: within single quotes, each single
// quote of the name written as '\''. A shell reading it gets the name back
// byte for byte, whatever bytes it holds.
std::string ShellQuoted(std::string_view name);

// The clipboard text of the names in a form: each name and CR LF; the names
// one a line, with no line end after the last; or the names quoted for a
// shell, blanks between.
std::string ClipboardText(const std::vector<std::string> &names, ClipboardForm form);
