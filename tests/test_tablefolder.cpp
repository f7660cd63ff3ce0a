/*
 * Checks which folder ChooseTableFolder gives for its two arguments and what it does on disk. Each
 * test gets a fixture with a fresh temporary folder, XDG_CONFIG_HOME pointing to a path below it
 * that does not exist yet, and a fixed umask. The tests prepare that path or leave it bare, make
 * the call, and look at the result and at the modes or files left behind.
 */
#include "tests/testrows.h"
#include "settings/tablefolder.h"
#include "settings/usererror.h"
#include "tests/environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

mode_t modeOf(const std::string &path)
{
    struct stat st = {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool isDir(const std::string &path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class TableFolderChoice : public testing::Test
{
protected:
    // m_dir must stay declared before m_config: members are built in declaration order, and base()
    // reads m_dir while m_config is being built. Umask 022 alone would leave a folder open to
    // others for reading, so the 0700 expected below cannot come from it.
    TableFolderChoice()
        : m_config("XDG_CONFIG_HOME", base() + "/a b/conf")
        , m_oldMask(::umask(022))
    {
    }
    ~TableFolderChoice() override { ::umask(m_oldMask); }

    std::string base() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
    EnvironmentGuard m_config;
    mode_t m_oldMask;
};

TEST_F(TableFolderChoice, StartFolderWithoutTheOptionAndNothingMade)
{
    const TableFolder table = ChooseTableFolder(false, "/home/u/tools");
    EXPECT_EQ(table.Dir, "/home/u/tools");
    EXPECT_FALSE(table.User);
    EXPECT_FALSE(isDir(base() + "/a b"));
}

TEST_F(TableFolderChoice, UserFolderMadePrivateWithItsParents)
{
    const TableFolder table = ChooseTableFolder(true, "/home/u/tools");
    EXPECT_EQ(table.Dir, base() + "/a b/conf/pelmoru");
    EXPECT_TRUE(table.User);
    EXPECT_EQ(modeOf(table.Dir), 0700u);
    EXPECT_EQ(modeOf(base() + "/a b/conf"), 0700u);
    EXPECT_EQ(modeOf(base() + "/a b"), 0700u);
}

TEST_F(TableFolderChoice, UserFolderThereIsLeftAsItIs)
{
    // Modes other than 0700, so that a changed one would show.
    ASSERT_EQ(::mkdir((base() + "/a b").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((base() + "/a b/conf").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((base() + "/a b/conf/pelmoru").c_str(), 0750), 0);
    std::ofstream(base() + "/a b/conf/pelmoru/pelmoru.dat") << "ontop\r\n";
    EXPECT_EQ(ChooseTableFolder(true, "/").Dir, base() + "/a b/conf/pelmoru");
    EXPECT_EQ(modeOf(base() + "/a b/conf/pelmoru"), 0750u);
    EXPECT_EQ(modeOf(base() + "/a b/conf"), 0755u);
    std::ifstream kept(base() + "/a b/conf/pelmoru/pelmoru.dat");
    std::string line;
    // getline takes off the "\n" only, so the "\r" remains in the text compared.
    std::getline(kept, line);
    EXPECT_EQ(line, "ontop\r");
}

TEST_F(TableFolderChoice, FileInTheWayIsReportedByName)
{
    ASSERT_EQ(::mkdir((base() + "/a b").c_str(), 0700), 0);
    std::ofstream(base() + "/a b/conf") << "not a folder";
    try {
        ChooseTableFolder(true, "/");
        FAIL() << "a file in the way of the folder was taken";
    } catch (const UserError &error) {
        EXPECT_TRUE(error.text().contains(QString::fromStdString(base() + "/a b/conf"))) << error.what();
    }
}

} // namespace
