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

// The association list's key: lower case, 1 to MostKeyCharacters
// characters, after a leading "." that may be typed and is not recorded.
// What no name's extension can hold (a "/", a "." after the first
// character) and what would break a line is left out.
class ExtensionKeyValidator : public QValidator
{
public:
    static constexpr int MostKeyCharacters = 16;

    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        input = input.toLower();
        QString kept;
        for (const QChar c : std::as_const(input)) {
            if (c.category() == QChar::Other_Control || c == QLatin1Char('/')
                || (c == QLatin1Char('.') && !kept.isEmpty()))
                continue;
            kept += c;
        }
        const bool dot = kept.startsWith(QLatin1Char('.'));
        kept.truncate(MostKeyCharacters + (dot ? 1 : 0));
        input = kept;
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }

    // The key a field's text records: without its leading ".".
    static QString Key(const QString &text) { return text.startsWith(QLatin1Char('.')) ? text.mid(1) : text; }
};
