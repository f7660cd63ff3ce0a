// The text/uri-list intake of a drop.
//
// The input is taken twice. As a uri-list it must decode without a fault to
// names that are whole paths: not empty, starting with "/", without a NUL. And
// its pieces between NUL bytes are taken as paths, written into a uri-list the
// way file managers write one (percent-encoded like QUrl, in the three forms
// of a local file: URI, some with a query or fragment, among comments and
// remote URIs), which must decode back to exactly those paths.

#include "actions/urilist.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "uri-list: %s\n", what);
        std::abort();
    }
}

// The bytes QUrl leaves as they are in a path: the unreserved characters,
// the sub-delimiters, ":", "@" and "/".
bool keptInPath(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(char(c)) != std::string_view::npos;
}

// Every other byte as %XX. With encodeAll, every byte but "/" is encoded,
// which a decoder must read the same way.
std::string percentEncoded(std::string_view path, bool encodeAll, bool lowerCaseHex)
{
    const char *digits = lowerCaseHex ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string uri;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || (!encodeAll && keptInPath(c))) {
            uri += ch;
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 0xf];
        }
    }
    return uri;
}

// A query or a fragment is no part of the path.
std::string_view suffixOf(unsigned form)
{
    switch (form % 5) {
    case 1:
        return "?x=%2F1";
    case 2:
        return "#part";
    case 3:
        return "?#";
    default:
        return "";
    }
}

std::string uriOf(const std::string &path, unsigned form)
{
    const std::string encoded = percentEncoded(path, form & 4, form & 8) + std::string(suffixOf(form >> 4));
    switch (form & 3) {
    case 0:
        return "file://localhost" + encoded;
    case 1:
        // Without an authority the path must not look like one.
        if (path.compare(0, 2, "//") != 0)
            return "file:" + encoded;
        [[fallthrough]];
    default:
        return "file://" + encoded;
    }
}

// Hosts that are not this machine, some of them close to "localhost".
std::string_view remoteHost(unsigned form)
{
    static constexpr std::string_view hosts[]
        = {"otherhost", "localhost.example.org", "localhostx", "xlocalhost", "127.0.0.1", "LOCALHOS"};
    return hosts[form % std::size(hosts)];
}

void requireWholePaths(const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        require(!name.empty(), "a name is empty");
        require(name.front() == '/', "a name does not start with /");
        require(name.find('\0') == std::string::npos, "a name holds a NUL");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(bytes), size);

    requireWholePaths(LocalNamesFromUriList(input));

    std::vector<std::string> paths;
    std::string uriList;
    std::size_t start = 0;
    for (unsigned entry = 0; start <= input.size(); ++entry) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        const std::string path = "/" + std::string(input.substr(start, end - start));
        start = end + 1;
        // What surrounds the path and how it is written follow its first
        // byte, so that the fuzzer can steer them.
        const unsigned form = entry * 7 + std::uint8_t(path.size() > 1 ? path[1] : 0);
        if (form % 3 == 1)
            uriList += "# a comment\r\n";
        if (form % 4 == 2)
            uriList += "sftp://host" + percentEncoded(path, false, false) + "\r\n";
        if (form % 5 == 3)
            uriList += "file://" + std::string(remoteHost(form / 5)) + percentEncoded(path, false, false) + "\r\n";
        uriList += uriOf(path, form);
        uriList += "\r\n";
        paths.push_back(path);
    }
    const std::vector<std::string> names = LocalNamesFromUriList(uriList);
    require(names == paths, "a written uri-list does not decode to its paths");
    return 0;
}
