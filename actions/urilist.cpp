#include "actions/urilist.h"

#include "settings/stderrline.h"
#include "settings/strtoint.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSysInfo>

namespace {

// Whether a and b are the same but for the case of ASCII letters.
bool sameNoCase(std::string_view a, std::string_view b)
{
    return qstrnicmp(a.data(), qsizetype(a.size()), b.data(), qsizetype(b.size())) == 0;
}

std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape counts only when both hex digits are there. "%41" becomes 4 * 16 + 1 = 65,
        // "A", while "%4" at the end or "%zz" stays as it is written.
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

// A host that names this machine: none, "localhost", or its own name, which
// is asked for only when a URI names another host.
bool isLocalHost(std::string_view host)
{
    if (host.empty() || sameNoCase(host, "localhost"))
        return true;
    const QByteArray ownHost = QSysInfo::machineHostName().toLocal8Bit();
    return !ownHost.isEmpty() && sameNoCase(host, ownHost.toStdString());
}

// The path of one file: URI, or empty when the line names no local file (a
// comment, an empty line, any other URI).
std::string localPath(std::string_view uri)
{
    if (!sameNoCase(uri.substr(0, 5), "file:"))
        return std::string();
    std::string_view rest = uri.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        // The host, up to the path, which a file needs.
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isLocalHost(rest.substr(0, slash)))
            return std::string();
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return std::string();
    std::string path = percentDecoded(rest);
    // A path cannot hold a NUL byte.
    if (path.find('\0') != std::string::npos)
        return std::string();
    return path;
}

} // namespace

std::string_view NextLine(std::string_view &text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
        lines.push_back(NextLine(text));
    return lines;
}

std::vector<std::string> LocalNamesFromUriList(std::string_view uriList)
{
    std::vector<std::string> names;
    while (!uriList.empty()) {
        if (std::string path = localPath(NextLine(uriList)); !path.empty())
            names.push_back(std::move(path));
    }
    return names;
}

std::string FirstLocalName(std::string_view uriList)
{
    while (!uriList.empty()) {
        if (std::string path = localPath(NextLine(uriList)); !path.empty())
            return path;
    }
    return std::string();
}

std::string FileUriOf(std::string_view path)
{
    return "file://"
        + QByteArray::fromRawData(path.data(), qsizetype(path.size())).toPercentEncoding("/").toStdString();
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
