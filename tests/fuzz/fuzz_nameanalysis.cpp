// The position arithmetic on a dropped name, on arbitrary names (NUL bytes
// included) and arbitrary positions: CopyPart and the extension
// never read outside the name, and give the parts of it that they should.
//
// Input: the name, then from the end a start and a count for CopyPart.

#include "actions/nameanalysis.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "name analysis: %s\n", what);
        std::abort();
    }
}

// The count bytes from 1-based position start on, when all of them lie in
// the name; otherwise empty.
std::string expectedPart(const std::string &name, std::int64_t start, std::int64_t count)
{
    if (start < 1 || count < 1 || start + count - 1 > std::int64_t(name.size()))
        return std::string();
    return name.substr(std::size_t(start - 1), std::size_t(count));
}

void checkCopyPart(const std::string &name, const std::string &cut, int start, int count)
{
    require(CopyPart(name, start, count) == expectedPart(cut, start, count), "CopyPart gives the wrong part");
}

int position(FuzzedDataProvider &data, int length)
{
    if (data.ConsumeBool())
        return data.ConsumeIntegral<int>();
    return data.ConsumeIntegralInRange(-3, length + 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const int startFromInput = position(data, int(size));
    const int countFromInput = position(data, int(size));
    // Built from the bytes alone, so the string's buffer ends right after its
    // terminating NUL and any read beyond it is reported.
    const std::string name = data.ConsumeRemainingBytesAsString();
    const std::string cut = name.substr(0, name.find('\0'));
    const int length = int(cut.size());

    require(NameLength(name) == length, "NameLength does not stop at the first NUL");

    checkCopyPart(name, cut, startFromInput, countFromInput);
    for (const int start : {INT_MIN, -1, 0, 1, 2, length - 1, length, length + 1, INT_MAX}) {
        for (const int count : {INT_MIN, -1, 0, 1, 3, length - 1, length, length + 1, INT_MAX})
            checkCopyPart(name, cut, start, count);
    }

    const std::string extension = ExtensionOf(name);
    require(extension == (length >= 3 ? cut.substr(std::size_t(length) - 3) : std::string()),
            "the extension is not the last three bytes");
    return 0;
}
