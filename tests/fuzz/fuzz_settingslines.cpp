// The settings text on arbitrary bytes: loading (NUL cut, line-break
// normalisation), Count, Get, Put and Insert, copies, and the bytes a save
// writes, all checked against a plain model that keeps the text as one string.
//
// Input: the raw text (libFuzzer's escaped-length string, see
// FuzzedDataProvider), then from the end: one mode byte and the operations.

#include "settings/settingslines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "settings text: %s\n", what);
        std::abort();
    }
}

// The text as the list holds it: cut at the first NUL, and every CR, LF and
// CR LF written as CR LF.
std::string normalised(std::string_view raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size() && raw[i] != '\0'; ++i) {
        if (raw[i] == '\r') {
            text += "\r\n";
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (raw[i] == '\n') {
            text += "\r\n";
        } else {
            text += raw[i];
        }
    }
    return text;
}

// The whole text in one string. Line i runs from the i-th line start to the
// next CR LF or the end of the text; after a final CR LF there is one more,
// empty, line that can be addressed but is not counted.
struct Model
{
    std::string text;

    int pieces() const
    {
        int n = 1;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++n;
        return n;
    }

    int count() const
    {
        if (text.empty())
            return 0;
        const bool endsWithBreak = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
        return endsWithBreak ? pieces() - 1 : pieces();
    }

    // The start of line i, or npos past the last line.
    std::size_t lineStart(int i) const
    {
        if (i < 0)
            return std::string::npos;
        std::size_t start = 0;
        for (; i > 0; --i) {
            const std::size_t brk = text.find("\r\n", start);
            if (brk == std::string::npos)
                return std::string::npos;
            start = brk + 2;
        }
        return start;
    }

    std::size_t lineEnd(std::size_t start) const
    {
        const std::size_t brk = text.find("\r\n", start);
        return brk == std::string::npos ? text.size() : brk;
    }

    std::string get(int i) const
    {
        const std::size_t start = lineStart(i);
        if (start == std::string::npos)
            return std::string();
        return text.substr(start, lineEnd(start) - start);
    }

    void put(int i, const std::string &s)
    {
        const std::size_t start = lineStart(i);
        if (start != std::string::npos)
            text.replace(start, lineEnd(start) - start, s);
    }

    void insert(int i, const std::string &s)
    {
        const std::size_t start = lineStart(i);
        if (start != std::string::npos)
            text.insert(start, s + "\r\n");
    }
};

void requireSame(const SettingsLines &lines, const Model &model)
{
    require(lines.Text() == model.text, "Text() differs from the model");
    require(lines.Count() == model.count(), "Count() differs from the model");
    const int pieces = model.pieces();
    for (const int i : {INT_MIN, -1, pieces, pieces + 1, INT_MAX})
        require(lines.Get(i).empty(), "Get() past the lines is not empty");
    for (int i = 0; i < pieces && i < 64; ++i)
        require(lines.Get(i) == model.get(i), "Get() differs from the model");
    if (pieces > 64)
        require(lines.Get(pieces - 1) == model.get(pieces - 1), "Get() of the last line differs from the model");
}

// A line index near the lines that exist, now and then an extreme one.
int lineIndex(FuzzedDataProvider &data, int pieces)
{
    switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return data.PickValueInArray({INT_MIN, INT_MIN + 1, -2, INT_MAX - 1, INT_MAX});
    case 1:
        return pieces - 1;
    default:
        return data.ConsumeIntegralInRange(-2, pieces + 2);
    }
}

// A line's new text. Callers never store a line break or a NUL inside a line
// (a program name with a line break is refused before it gets here).
std::string lineText(FuzzedDataProvider &data)
{
    std::string s = data.ConsumeRandomLengthString(64);
    for (char &c : s) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return s;
}

// A fresh scratch file for the save, in memory where there is /dev/shm.
const std::string &scratchFile()
{
    static const std::string path = [] {
        std::string dir = "/tmp";
        if (access("/dev/shm", W_OK) == 0)
            dir = "/dev/shm";
        else if (const char *tmp = std::getenv("TMPDIR"))
            dir = tmp;
        return dir + "/pelmoru-fuzz-" + std::to_string(getpid()) + ".dat";
    }();
    return path;
}

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::uint8_t mode = data.ConsumeIntegral<std::uint8_t>();
    const std::string raw = data.ConsumeRandomLengthString(size);

    SettingsLines lines;
    Model model;
    lines.SetText(raw);
    model.text = normalised(raw);
    requireSame(lines, model);

    for (int op = 0; op < 16 && data.remaining_bytes() > 0; ++op) {
        const int kind = data.ConsumeIntegralInRange(0, 2);
        const int i = lineIndex(data, model.pieces());
        if (kind == 0) {
            require(lines.Get(i) == model.get(i), "Get() differs from the model");
            continue;
        }
        const std::string s = lineText(data);
        if (kind == 1) {
            lines.Put(i, s);
            model.put(i, s);
        } else {
            lines.Insert(i, s);
            model.insert(i, s);
        }
        requireSame(lines, model);
    }

    // A copy is a list of its own.
    SettingsLines copy = lines;
    requireSame(copy, model);
    lines.SetText("replaced");
    requireSame(copy, model);
    lines = std::move(copy);
    requireSame(lines, model);
    // A moved-from list is the empty list, and takes edits as one.
    require(copy.Count() == 0 && copy.Text().empty() && copy.Get(0).empty(), "a moved-from list is not empty");
    copy.Put(0, "x");
    require(copy.Text() == "x", "a moved-from list does not take an edit");

    // The saved bytes are the text as held, and loading them again gives the
    // same lines.
    if (mode & 1) {
        const std::string &path = scratchFile();
        lines.SaveToFile(path);
        require(fileBytes(path) == model.text, "the saved bytes differ from the text");
        SettingsLines loaded;
        loaded.LoadFromFile(path);
        std::remove(path.c_str());
        requireSame(loaded, model);
    }
    return 0;
}
