/*
 * Builds clipboard text by appending the names in order; no names give an empty text in every
 * form.
 */
#include "actions/pathforms.h"

std::string ShellQuoted(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '\'';
    for (const char c : name) {
        // Closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ClipboardText(const std::vector<std::string> &names, ClipboardForm form)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        switch (form) {
        case ClipboardForm::PathAndCrLf:
            text += names[i] + "\r\n";
            break;
        case ClipboardForm::PathOnly:
            // The separator goes before each name but the first, so none trails.
            text += (i > 0 ? "\n" : "") + names[i];
            break;
        case ClipboardForm::ShellQuoted:
            text += (i > 0 ? " " : "") + ShellQuoted(names[i]);
            break;
        }
    }
    return text;
}
