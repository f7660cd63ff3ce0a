#pragma once

#include <QValidator>

#include <algorithm>

// An extension field takes lower case only, three characters at most, and
// nothing that would break a line.
class LowerCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        input = input.toLower();
        // The extension becomes a line of the settings file.
        input.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        input.truncate(3);
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};
