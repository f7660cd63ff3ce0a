// The association table on arbitrary settings text: the lookup against a
// model of it, and a recorded association, which must land as four lines just
// above the last line and then be found.
//
// Input: the settings text, the typed extension, the program and a lookup key
// (libFuzzer's escaped-length strings, see FuzzedDataProvider).

#include "settings/associations.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "associations: %s\n", what);
        std::abort();
    }
}

std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t brk = text.find("\r\n"); brk != std::string::npos; brk = text.find("\r\n", start)) {
        pieces.push_back(text.substr(start, brk - start));
        start = brk + 2;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string joined(const std::vector<std::string> &pieces)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + pieces[i];
    return text;
}

// The lines compared as keys are the counted ones (at least line 0), up to
// and including the first "DATA END"; of them, only those from first on
// match. The line after the last match is the program.
std::string expectedProgram(const std::string &text, std::string_view ext, std::size_t first = 0)
{
    const std::vector<std::string> pieces = split(text);
    const std::size_t count = text.empty() ? 0 : pieces.back().empty() ? pieces.size() - 1 : pieces.size();
    const auto keysEnd = pieces.begin() + std::ptrdiff_t(std::max<std::size_t>(count, 1));
    const auto marker = std::find(pieces.begin(), keysEnd, "DATA END");
    const auto lastKey = marker == keysEnd ? keysEnd : marker + 1;
    const auto firstKey = pieces.begin() + std::ptrdiff_t(std::min(first, pieces.size()));
    if (lastKey <= firstKey)
        return std::string();
    const auto match = std::find(std::make_reverse_iterator(lastKey), std::make_reverse_iterator(firstKey), ext);
    if (match == std::make_reverse_iterator(firstKey))
        return std::string();
    const std::size_t next = std::size_t(pieces.rend() - match);
    return next < pieces.size() ? pieces[next] : std::string();
}

void requireLookup(const SettingsLines &lines, std::string_view ext)
{
    const std::string expected = expectedProgram(lines.Text(), ext);
    require(FindProgram(lines, ext) == expected, "FindProgram differs from the model");
    require(FindRecordedProgram(lines, ext) == expectedProgram(lines.Text(), ext, std::size_t(FirstRecordLine)),
            "FindRecordedProgram differs from the model");
}

// What the extension field can hold: at most three characters, in lower
// case, on one line.
QString typedExtension(const std::string &bytes)
{
    QString typed = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    typed.remove(QChar('\r'));
    typed.remove(QChar('\n'));
    typed.remove(QChar(0));
    return typed.left(3).toLower();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    SettingsLines lines;
    lines.SetText(data.ConsumeRandomLengthString(size));
    const QString typed = typedExtension(data.ConsumeRandomLengthString(12));
    std::string program = data.ConsumeRandomLengthString(size);
    // A dropped name never holds a NUL.
    program.erase(std::remove(program.begin(), program.end(), '\0'), program.end());
    const std::string ext = data.ConsumeRemainingBytesAsString();

    requireLookup(lines, ext);

    const std::string before = lines.Text();
    const int n = lines.Count();
    const std::string upper = typed.toUpper().toStdString();
    const std::string lower = typed.toStdString();
    const bool lineBreak = program.find_first_of("\r\n") != std::string::npos;

    if (typed.isEmpty() || program.empty() || lineBreak || n == 0) {
        bool recorded = false;
        bool refused = false;
        try {
            recorded = RecordAssociation(lines, typed, program);
        } catch (const UserError &) {
            refused = true;
        }
        require(!recorded, "an association was recorded that should not be");
        require(lines.Text() == before, "the list changed although nothing was recorded");
        if (!typed.isEmpty() && lineBreak)
            require(refused, "a program name with a line break was not refused");
        return 0;
    }

    require(RecordAssociation(lines, typed, program), "an association was not recorded");

    // Upper-case key, program, lower-case key, program, just above the old
    // last line; everything else as it was.
    const std::vector<std::string> old = split(before);
    const std::string &oldLast = old[std::size_t(n - 1)];
    std::vector<std::string> expected = old;
    expected.insert(expected.begin() + (n - 1), {upper, program, lower, program});
    require(lines.Text() == joined(expected), "the record is not four lines above the last line");
    require(lines.Count() == n + 4, "the record did not add four lines");
    require(lines.Get(n - 1) == upper && lines.Get(n) == program && lines.Get(n + 1) == lower
                && lines.Get(n + 2) == program && lines.Get(n + 3) == oldLast,
            "the record's lines are out of order");

    requireLookup(lines, ext);
    requireLookup(lines, upper);
    requireLookup(lines, lower);

    // Inside the table, the new record is the last match for its keys, unless
    // the program line itself reads as the key.
    const bool markerLast
        = oldLast == "DATA END" && std::find(old.begin(), old.begin() + (n - 1), "DATA END") == old.begin() + (n - 1);
    // A program line that reads "DATA END" ends the scan there.
    if (markerLast && program != upper && program != lower && program != "DATA END") {
        require(FindProgram(lines, upper) == program, "the upper-case key does not find the new program");
        require(FindProgram(lines, lower) == program, "the lower-case key does not find the new program");
    }
    return 0;
}
