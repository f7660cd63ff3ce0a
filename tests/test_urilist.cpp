/*
 * Checks how dropped text in the URI list format becomes local file names. One suite holds lists
 * with at least one local name and compares the whole result as well as the first name alone;
 * another holds lists that must give nothing. The last suite puts this machine's host name into
 * its rows at run time, since a file URI that names the own host is local too.
 */
#include "tests/testbytes.h"
#include "actions/urilist.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

struct UriRow
{
    const char *name;
    std::string uriList;
    Names names;
    // How much of uriList the drop holds; the bytes after it must not count.
    std::size_t length = std::string::npos;
};

// Prints only the part that the test hands over, so a shortened row does not show bytes that the
// function never got.
void PrintTo(const UriRow &row, std::ostream *os)
{
    *os << escaped(std::string_view(row.uriList).substr(0, row.length));
}

std::string rowName(const testing::TestParamInfo<UriRow> &info)
{
    return info.param.name;
}

class LocalNamesAre : public testing::TestWithParam<UriRow>
{
};

// The view points into the row's own string, which outlives the call. With length left at npos,
// substr takes everything.
TEST_P(LocalNamesAre, DecodedInOrder)
{
    EXPECT_EQ(LocalNamesFromUriList(std::string_view(GetParam().uriList).substr(0, GetParam().length)),
              GetParam().names);
}

// The query and fragment are cut before decoding, so %3F and %23 survive as ? and #. Decoding runs
// once: "100%2525" becomes "100%25". An escape that is cut short or not hex stays as written. In
// EscapeCutByEndOfText the length 11 ends the list after "%4"; the "1" still follows in memory,
// and reading it would give "/aA" instead of "/a%4". A name with an encoded NUL is dropped, while
// the others in the list are kept.
INSTANTIATE_TEST_SUITE_P(urilist, LocalNamesAre,
    testing::Values(
        UriRow{"EmptyHost", "file:///a\r\n", {"/a"}},
        UriRow{"LocalhostHost", "file://localhost/a\r\n", {"/a"}},
        UriRow{"LocalhostInCapitals", "file://LOCALHOST/a\r\n", {"/a"}},
        UriRow{"NoAuthority", "file:/a\r\n", {"/a"}},
        UriRow{"SchemeInCapitals", "FILE:///a\r\n", {"/a"}},
        UriRow{"RootFolder", "file:///\r\n", {"/"}},
        UriRow{"CrLfLineEndsKeepOrder", "file:///c\r\nfile:///a\r\nfile:///b\r\n", {"/c", "/a", "/b"}},
        UriRow{"LfLineEndsKeepOrder", "file:///c\nfile:///a\nfile:///b\n", {"/c", "/a", "/b"}},
        UriRow{"NoTrailingLineEnd", "file:///a\r\nfile:///b", {"/a", "/b"}},
        UriRow{"CommentsAndEmptyLinesSkipped",
               "# dropped from the file manager\r\n\r\nfile:///a\r\n#file:///b\r\n\n\r\nfile:///c\r\n", {"/a", "/c"}},
        UriRow{"OtherUrisSkippedAmongLocalOnes",
               "sftp://host/x\r\nfile:///a\r\nsmb://server/share/x\r\nhttp://example.org/x\r\n"
               "file://otherhost/b\r\nfile:///c\r\n",
               {"/a", "/c"}},
        UriRow{"PercentTwentyIsBlank", "file:///my%20docs/memo%20v2.txt\r\n", {"/my docs/memo v2.txt"}},
        UriRow{"PercentFFIsOneByte", "file:///x%FF\r\n", {"/x\xff"}},
        UriRow{"LowerCaseHexDigits", "file:///x%ff%e9\r\n", {"/x\xff\xe9"}},
        UriRow{"EncodedUtf8StaysBytes", "file:///%E3%83%A1%E3%83%A2.txt\r\n", {"/\xe3\x83\xa1\xe3\x83\xa2.txt"}},
        UriRow{"RawBytesAboveAsciiPassThrough", "file:///d\xe9j\xe0/\xff\r\n", {"/d\xe9j\xe0/\xff"}},
        UriRow{"PercentZeroAIsLineFeed", "file:///a%0Ab\r\n", {"/a\nb"}},
        UriRow{"PercentZeroDIsCarriageReturn", "file:///a%0Db\r\n", {"/a\rb"}},
        UriRow{"TruncatedEscapeKeptLiterally", "file:///a%4\r\n", {"/a%4"}},
        UriRow{"EscapeAtEndKeptLiterally", "file:///a%\r\n", {"/a%"}},
        UriRow{"EscapeCutByEndOfText", "file:///a%41", {"/a%4"}, 11},
        UriRow{"EscapeSignCutByEndOfText", "file:///a%41", {"/a%"}, 10},
        UriRow{"NonHexEscapeKeptLiterally", "file:///a%zz\r\n", {"/a%zz"}},
        UriRow{"HalfHexEscapeKeptLiterally", "file:///a%4g\r\n", {"/a%4g"}},
        UriRow{"DecodedOnlyOnce", "file:///100%2525\r\n", {"/100%25"}},
        UriRow{"EncodedQuestionMarkAndHashKept", "file:///what%3F%23\r\n", {"/what?#"}},
        UriRow{"QueryStripped", "file:///a/b.txt?x=1&y=2\r\n", {"/a/b.txt"}},
        UriRow{"FragmentStripped", "file:///a/b.txt#part\r\n", {"/a/b.txt"}},
        UriRow{"QueryStrippedWithLocalhost", "file://localhost/a?x\r\n", {"/a"}},
        UriRow{"EncodedNulNameSkippedOthersKept", "file:///a%00b\r\nfile:///c\r\n", {"/c"}},
        UriRow{"LocalAfterRemoteIsLast", "sftp://host/x\r\nfile:///z\r\n", {"/z"}},
        UriRow{"RemoteAndCommentsAroundLocalOnes",
               "#c\r\nsftp://h/x\r\nfile:///a\r\n\r\nfile:///b\r\n#file:///c\r\nsftp://h/y\r\n\n", {"/a", "/b"}},
        UriRow{"EmptyLinesAtTheEnd", "file:///a\n\n\r\n\n", {"/a"}},
        UriRow{"OneByteName", "file:///", {"/"}, 8}),
    rowName);

// The welcome looks only for the first name: the same name as the whole
// split gives.
TEST_P(LocalNamesAre, FirstAloneAsInTheWholeSplit)
{
    const std::string_view list = std::string_view(GetParam().uriList).substr(0, GetParam().length);
    // front() needs a name to be there, so a row that expects no names belongs in NoLocalNameIn.
    EXPECT_EQ(FirstLocalName(list), GetParam().names.front());
}

class NoLocalNameIn : public testing::TestWithParam<UriRow>
{
};

TEST_P(NoLocalNameIn, UriList)
{
    EXPECT_EQ(LocalNamesFromUriList(GetParam().uriList), Names());
    // An empty string is the answer for no local name. It cannot be mistaken for a result, as the
    // names expected in this file begin with a slash.
    EXPECT_EQ(FirstLocalName(GetParam().uriList), "");
}

INSTANTIATE_TEST_SUITE_P(urilist, NoLocalNameIn,
    testing::Values(
        UriRow{"EmptyText", "", {}},
        UriRow{"OnlyLineEnds", "\r\n\n\r\n", {}},
        UriRow{"OnlyComments", "# a\r\n#file:///a\r\n", {}},
        UriRow{"SftpUri", "sftp://host/home/a\r\n", {}},
        UriRow{"SmbUri", "smb://server/share/a\r\n", {}},
        UriRow{"HttpUri", "http://example.org/a\r\n", {}},
        UriRow{"TrashUri", "trash:///a\r\n", {}},
        UriRow{"OtherHost", "file://otherhost/a\r\n", {}},
        UriRow{"HostStartingWithLocalhost", "file://localhostx/a\r\n", {}},
        UriRow{"HostEndingWithLocalhost", "file://mylocalhost/a\r\n", {}},
        UriRow{"HostWithoutPath", "file://localhost\r\n", {}},
        UriRow{"AuthorityWithoutPath", "file://\r\n", {}},
        UriRow{"RelativePath", "file:a/b\r\n", {}},
        UriRow{"SchemeOnly", "file:\r\n", {}},
        UriRow{"SchemeLongerThanFile", "files:///a\r\n", {}},
        UriRow{"PlainPathWithoutScheme", "/home/a\r\n", {}},
        UriRow{"EncodedNul", "file:///a%00\r\n", {}},
        UriRow{"EncodedNulAtStart", "file:///%00\r\n", {}}),
    rowName);

// Rows naming this machine: "HOST" in the text stands for its host name,
// written in capitals where the row says so.
struct HostRow
{
    const char *name;
    std::string uriList;
    Names names;
    // Host names do not depend on case, so the capitals form must be taken as the same machine.
    bool capitals = false;
};

void PrintTo(const HostRow &row, std::ostream *os)
{
    *os << escaped(row.uriList);
}

class OwnHost : public testing::TestWithParam<HostRow>
{
};

// The buffer starts as zeros and its last byte is never offered to gethostname, so the name is
// terminated even if it was cut. A failed call gives an empty string.
std::string ownHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::string withHost(std::string text, const std::string &host)
{
    for (std::size_t at = text.find("HOST"); at != std::string::npos; at = text.find("HOST", at + host.size()))
        text.replace(at, 4, host);
    return text;
}

TEST_P(OwnHost, IsLocalOtherHostsAreNot)
{
    const std::string host = ownHostName();
    // Without a name apart from localhost the rows would say nothing about the machine's own name,
    // so the test is skipped rather than passed.
    if (host.empty() || host == "localhost")
        GTEST_SKIP() << "this machine has no host name of its own";
    std::string upper = host;
    // toupper is defined only for values of unsigned char and EOF, hence the cast before the call:
    // a plain char may be negative.
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string uriList = withHost(GetParam().uriList, GetParam().capitals ? upper : host);
    EXPECT_EQ(LocalNamesFromUriList(uriList), GetParam().names) << uriList;
}

// The name must fill the whole authority. An extra letter on either side, a port or a user name
// makes the URI foreign, and a host without a path names no file.
INSTANTIATE_TEST_SUITE_P(urilist, OwnHost,
    testing::Values(
        HostRow{"TheHostName", "file://HOST/a/b.txt\r\n", {"/a/b.txt"}},
        HostRow{"TheHostNameInCapitals", "file://HOST/a\r\n", {"/a"}, true},
        HostRow{"TheHostNameWithQueryAndEscapes", "file://HOST/my%20docs?x\r\n", {"/my docs"}},
        HostRow{"TheHostNameAmongOthers", "file://HOST/a\r\nfile://HOSTx/b\r\nfile://xHOST/c\r\nfile:///d\r\n",
               {"/a", "/d"}},
        HostRow{"TheHostNameWithAPort", "file://HOST:22/a\r\n", {}},
        HostRow{"TheHostNameWithUserInfo", "file://me@HOST/a\r\n", {}},
        HostRow{"TheHostNameWithoutPath", "file://HOST\r\n", {}}),
    [](const testing::TestParamInfo<HostRow> &info) { return std::string(info.param.name); });

} // namespace
