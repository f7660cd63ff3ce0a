/*
 * Checks that one rule chooses the configuration folder and that the user's table, the preferences
 * and the autostart entry all follow it. Each row sets XDG_CONFIG_HOME and HOME before the paths
 * are asked for.
 */
#include "tests/testrows.h"
#include "settings/autostart.h"
#include "settings/confighome.h"
#include "settings/preferences.h"
#include "settings/tablefolder.h"
#include "tests/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct HomeRow
{
    const char *name;
    // No value leaves the variable unset, as opposed to set but empty; both fall back to HOME.
    std::optional<std::string> configHome;
    std::string home;
    std::string expected;
};

class ConfigHomeIs : public testing::TestWithParam<HomeRow>
{
};

// The one rule, and every file below it following it.
TEST_P(ConfigHomeIs, TheVariableWhenAbsoluteElseDotConfigInHome)
{
    const HomeRow &row = GetParam();
    // Both guards need names: an unnamed one would be destroyed before the first check.
    const EnvironmentGuard config("XDG_CONFIG_HOME", row.configHome);
    const EnvironmentGuard home("HOME", row.home);
    EXPECT_EQ(ConfigHome(), row.expected);
    EXPECT_EQ(UserTableDir(), row.expected + "/pelmoru");
    EXPECT_EQ(PreferencesPath().toStdString(), row.expected + "/pelmoru/pelmoru.conf");
    // Only the start is compared, since the file's name depends on the table.
    EXPECT_EQ(AutostartPath("/srv/table").rfind(row.expected + "/autostart/", 0), 0u);
}

// A HOME that ends in a slash must not give a doubled one: "/" gives "/.config".
INSTANTIATE_TEST_SUITE_P(
    confighome, ConfigHomeIs,
    testing::Values(HomeRow{"Absolute", "/srv/conf", "/home/u", "/srv/conf"},
                    HomeRow{"Unset", std::nullopt, "/home/u", "/home/u/.config"},
                    HomeRow{"Empty", "", "/home/u", "/home/u/.config"},
                    HomeRow{"Relative", "conf", "/home/u", "/home/u/.config"},
                    HomeRow{"HomeWithSlash", std::nullopt, "/home/u/", "/home/u/.config"},
                    HomeRow{"HomeIsRoot", std::nullopt, "/", "/.config"},
                    HomeRow{"BlanksKept", "/home/u/my conf", "/home/u", "/home/u/my conf"}),
    rowName<HomeRow>);

} // namespace
