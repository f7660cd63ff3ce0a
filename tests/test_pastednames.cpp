/*
 * Checks which of three clipboard formats a paste takes and what names come out of it. Each row's
 * texts have "@" replaced by the path of a fresh temporary folder and go through PastedUriList;
 * LocalNamesFromUriList then turns the resulting list into names. The files have to exist on disk,
 * because plain text counts only when its paths name something there.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/pastednames.h"
#include "actions/urilist.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A folder with a file and a folder whose names need encoding. "@" in a row
// stands for its path.
class Files
{
public:
    Files()
    {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable array, not a
        // string literal.
        char pattern[] = "/tmp/pelmoru-paste.XXXXXX";
        root = ::mkdtemp(pattern);
        ::close(::open((root + "/a b.txt").c_str(), O_CREAT | O_WRONLY, 0600));
        ::mkdir((root + "/caf\xc3\xa9").c_str(), 0700);
    }
    // The contents go first, since rmdir removes only an empty folder.
    ~Files()
    {
        ::unlink((root + "/a b.txt").c_str());
        ::rmdir((root + "/caf\xc3\xa9").c_str());
        ::rmdir(root.c_str());
    }
    std::string root;
};

std::string expand(std::string text, const std::string &root)
{
    // Each search starts again at the beginning, so this ends only because root holds no "@"
    // itself.
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, root);
    return text;
}

struct PasteRow
{
    const char *name;
    std::string uriList;
    std::string copiedFiles;
    std::string text;
    Names names; // empty: the paste does nothing
};

void PrintTo(const PasteRow &row, std::ostream *os)
{
    *os << escaped(row.uriList) << " / " << escaped(row.copiedFiles) << " / " << escaped(row.text);
}

class PasteDrops : public testing::TestWithParam<PasteRow>
{
};

TEST_P(PasteDrops, TheNamesOfTheFirstFormatOffered)
{
    Files files;
    const PasteRow &row = GetParam();
    const std::string list = PastedUriList(expand(row.uriList, files.root), expand(row.copiedFiles, files.root),
                                           expand(row.text, files.root));
    Names expected;
    for (const std::string &name : row.names)
        expected.push_back(expand(name, files.root));
    EXPECT_EQ(LocalNamesFromUriList(list), expected) << escaped(list);
    if (expected.empty()) {
        // A paste that does nothing must give no bytes at all, not a list from which no name can
        // be read.
        EXPECT_EQ(list, "");
    }
}

// The first format that is not empty decides alone: an sftp list gives nothing even though the
// text beside it names a real file. Copied files need "copy" or "cut" as their first line. Text is
// taken whole or not at all, so one missing path or blank line among good paths empties the
// result, though a final line end is allowed.
INSTANTIATE_TEST_SUITE_P(pastednames, PasteDrops,
    testing::Values(
        PasteRow{"UriList", "file:///x/a%20b\r\nfile:///y\r\n", "", "", {"/x/a b", "/y"}},
        PasteRow{"UriListBeforeTheOthers", "file:///x\r\n", "copy\nfile:///y", "@/a b.txt", {"/x"}},
        PasteRow{"RemoteUriListIsNothing", "sftp://host/x\r\n", "", "@/a b.txt", {}},
        PasteRow{"CopiedFiles", "", "copy\nfile:///x/a%20b\nfile:///y", "", {"/x/a b", "/y"}},
        PasteRow{"CutFilesAreCopied", "", "cut\r\nfile:///x\r\n", "", {"/x"}},
        PasteRow{"CopiedFilesBeforeText", "", "copy\nfile:///x", "@/a b.txt", {"/x"}},
        PasteRow{"CopiedFilesWithAnotherVerb", "", "move\nfile:///x", "@/a b.txt", {}},
        PasteRow{"CopiedFilesWithoutAVerb", "", "file:///x\nfile:///y", "", {}},
        PasteRow{"CopiedFilesVerbOnly", "", "copy", "", {}},
        PasteRow{"TextOfOnePath", "", "", "@/a b.txt", {"@/a b.txt"}},
        PasteRow{"TextAsClipCopiesIt", "", "", "@/a b.txt\r\n", {"@/a b.txt"}},
        PasteRow{"TextOfAFileAndAFolder", "", "", "@/a b.txt\n@/caf\xc3\xa9\n", {"@/a b.txt", "@/caf\xc3\xa9"}},
        PasteRow{"TextNamingAMissingFile", "", "", "@/a b.txt\n@/missing\n", {}},
        PasteRow{"TextOfARelativePath", "", "", "a b.txt", {}},
        PasteRow{"TextWithABlankLine", "", "", "@/a b.txt\n\n@/caf\xc3\xa9", {}},
        PasteRow{"TextWithABlankBeforeThePath", "", "", " @/a b.txt", {}},
        PasteRow{"TextOfAUri", "", "", "file://@/a%20b.txt", {}},
        PasteRow{"ProseIsNothing", "", "", "hello world", {}},
        PasteRow{"NothingOffered", "", "", "", {}}),
    rowName<PasteRow>);

} // namespace
