/*
 * Judges whether a program or desktop launcher can be registered, and builds the argument list
 * that starts a launcher with names. CheckProgramToRegister sends names ending in .desktop through
 * LauncherError and the rest through StartError, then returns silently or throws a UserError. The
 * functions share no state: each fills its own entry from the launcher's path.
 */
#include "actions/launchers.h"

#include "actions/desktopentries.h"
#include "actions/programlookup.h"
#include "actions/standins.h"
#include "settings/usererror.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

// A name for an argument of the launcher tool: never an option, never a URI.
std::string asPath(const std::string &name)
{
    // "-a.txt" becomes "./-a.txt"; absolute names stay as they are. The empty test must come
    // first, since front() needs a character.
    return name.empty() || name.front() == '/' ? name : "./" + name;
}

} // namespace

bool IsLauncherName(std::string_view program)
{
    constexpr std::string_view suffix = ".desktop";
    // The strict size test rejects a bare ".desktop" and keeps the subtraction from wrapping on
    // shorter names.
    return program.size() > suffix.size() && program.substr(program.size() - suffix.size()) == suffix;
}

int LauncherError(const std::string &path, std::string *missing)
{
    DesktopEntry entry;
    if (const int error = ReadDesktopEntryFile(path, QString(), entry); error != 0)
        return error;
    // An empty exec is acceptable only when the entry is D-Bus activatable.
    if (entry.type != "Application" || entry.hidden || (entry.exec.empty() && !entry.dbusActivatable))
        return ENOEXEC;
    return EntryProgramError(entry, missing);
}

int NamesPerStart(const std::string &launcher)
{
    DesktopEntry entry;
    // A launcher that cannot be read gets 1, like one that starts once per name.
    return ReadDesktopEntryFile(launcher, QString(), entry) == 0 && !StartsOncePerName(entry) ? 0 : 1;
}

std::vector<std::string> LauncherCommand(const std::string &launcher, const std::vector<std::string> &names)
{
    std::vector<std::string> argv{StandIns::DesktopLauncher, "launch", asPath(launcher)};
    for (const std::string &name : names)
        argv.push_back(asPath(name));
    return argv;
}

void CheckProgramToRegister(const std::string &program)
{
    // The table's own refusal comes first: such a name cannot be one line.
    RefuseLineBreaks(program);
    std::string missing;
    if (IsLauncherName(program)) {
        const int error = LauncherError(program, &missing);
        if (error == 0 && FindOnPath(StandIns::DesktopLauncher).empty())
            missing = StandIns::DesktopLauncher;
        else if (error == 0)
            return;
    } else if (StartError(program) == 0) {
        return;
    }
    // The error number is dropped here; only a filled missing selects the message naming the
    // absent program.
    if (!missing.empty())
        throw UserError(
            QCoreApplication::translate("UserError", "%1 を登録しませんでした: プログラム %2 が見つかりません")
                .arg(displayText(program), displayText(missing)));
    throw UserError(QCoreApplication::translate("UserError",
                                                "%1 は実行できるファイルでもアプリケーションの起動ファイル (.desktop) "
                                                "でもないので、登録しませんでした")
                        .arg(displayText(program)));
}
