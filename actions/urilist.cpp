#include "actions/urilist.h"

#include "settings/stderrline.h"
#include "settings/strtoint.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

#include <unistd.h>

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0
            && HexDigitValue(text[i + 2]) >= 0) {
            bytes += char(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// This machine's own name, which a file: URI may give as its host.
std::string ownHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

// A host that names this machine: none, "localhost", or its own name, which
// is asked for only when a URI names another host.
bool isLocalHost(std::string_view host)
{
    if (host.empty() || equalNoCase(host, "localhost"))
        return true;
    const std::string ownHost = ownHostName();
    return !ownHost.empty() && equalNoCase(host, ownHost);
}

// The path of one file: URI, or empty when the URI names no local file.
std::string localPath(std::string_view uri)
{
    if (!startsWithNoCase(uri, "file:"))
        return std::string();
    std::string_view rest = uri.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!isLocalHost(host))
            return std::string();
        if (slash == std::string_view::npos)
            return std::string();
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return std::string();
    std::string path = percentDecoded(rest);
    // A path cannot hold a NUL byte.
    if (path.find('\0') != std::string::npos)
        return std::string();
    return path;
}

// The local path of one line of a list: comments and empty lines name none.
std::string pathOfLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return std::string();
    return localPath(line);
}

} // namespace

std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LocalNamesFromUriList(std::string_view uriList)
{
    std::vector<std::string> names;
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string path = pathOfLine(uriList.substr(0, end));
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        if (!path.empty())
            names.push_back(std::move(path));
    }
    return names;
}

std::string FirstLocalName(std::string_view uriList)
{
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string path = pathOfLine(uriList.substr(0, end));
        if (!path.empty())
            return path;
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
    }
    return std::string();
}

std::string FileUriOf(std::string_view path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("/-._~").find(ch) != std::string_view::npos;
        if (unreserved) {
            uri += ch;
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 0xf];
        }
    }
    return uri;
}

bool UriListFits(std::size_t bytes)
{
    if (bytes <= MostUriListBytes)
        return true;
    SayOnStderr(
        QCoreApplication::translate("Stderr", "%1 バイトのドロップは受け付けません: 一度のドロップは %2 バイトまでです")
            .arg(qulonglong(bytes))
            .arg(qulonglong(MostUriListBytes)));
    return false;
}
