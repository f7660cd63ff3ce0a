#include "actions/launchers.h"

#include "actions/programlookup.h"
#include "actions/standins.h"
#include "settings/usererror.h"

#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An entry larger than this is no entry the desktop would show.
constexpr std::size_t MostEntryBytes = 1 << 20;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The entry's text, or the errno that kept it from being read.
int readEntry(const std::string &path, std::string &text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st = {};
    int error = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EACCES : 0;
    if (error == 0 && std::size_t(st.st_size) > MostEntryBytes)
        error = EFBIG;
    if (error == 0) {
        text.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : 0;
                break;
            }
            got += std::size_t(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return error;
}

// A name for an argument of the launcher tool: never an option, never a URI.
std::string asPath(const std::string &name)
{
    return name.empty() || name.front() == '/' ? name : "./" + name;
}

bool isExecutableFile(const std::string &path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool IsLauncherName(std::string_view program)
{
    constexpr std::string_view suffix = ".desktop";
    return program.size() > suffix.size() && program.substr(program.size() - suffix.size()) == suffix;
}

DesktopEntryKeys ReadDesktopEntryKeys(std::string_view text)
{
    DesktopEntryKeys keys;
    bool inMain = false;
    bool mainSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The main group is the first; a second one of that name is not read.
            inMain = line == "[Desktop Entry]" && !mainSeen;
            mainSeen = mainSeen || inMain;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMain || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Type")
            keys.type = std::string(value);
        else if (key == "Hidden")
            keys.hidden = value == "true";
        else if (key == "Exec")
            keys.hasExec = !value.empty();
        else if (key == "DBusActivatable")
            keys.dbusActivatable = value == "true";
    }
    return keys;
}

int LauncherError(const std::string &path)
{
    std::string text;
    if (const int error = readEntry(path, text); error != 0)
        return error;
    const DesktopEntryKeys keys = ReadDesktopEntryKeys(text);
    if (keys.type != "Application" || keys.hidden || (!keys.hasExec && !keys.dbusActivatable))
        return ENOEXEC;
    return 0;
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
    if (program.find_first_of("\r\n") != std::string::npos)
        throw UserError(QCoreApplication::translate("UserError", "改行を含むファイル名は登録できません"));
    if (IsLauncherName(program)) {
        if (LauncherError(program) == 0)
            return;
    } else if (isExecutableFile(program.find('/') != std::string::npos ? program : FindOnPath(program))) {
        return;
    }
    throw UserError(QCoreApplication::translate("UserError",
                                                "%1 は実行できるファイルでもアプリケーションの起動ファイル (.desktop) "
                                                "でもないので、登録しませんでした")
                        .arg(displayText(program)));
}
