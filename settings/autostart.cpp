#include "settings/autostart.h"

#include "settings/confighome.h"
#include "settings/usererror.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char EntryPrefix[] = "io.github.pelmoru.Pelmoru-";

// Refuses a path the entry cannot hold: one that is not UTF-8, holds a
// control character, or is refused for the place it takes in the entry.
void checkPath(const std::string &path, bool refused)
{
    const bool control = std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (refused || control || !QByteArrayView(path).isValidUtf8())
        throw UserError(
            QCoreApplication::translate("UserError", "%1 は名前に使えない文字を含むので、ログイン時に起動できません")
                .arg(displayText(path)));
}

} // namespace

std::string AutostartPath(const std::string &tableDir)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(tableDir), QCryptographicHash::Sha256);
    return ConfigHome() + "/autostart/" + EntryPrefix + hash.left(8).toHex().toStdString() + ".desktop";
}

std::string DesktopString(const std::string &value)
{
    std::string escaped;
    // For " a b " only the outer blanks become \s, and the inner one stays. A value of blanks
    // alone has no first other character, so each of its blanks is escaped.
    const std::size_t first = value.find_first_not_of(' ');
    const std::size_t last = value.find_last_not_of(' ');
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\')
            escaped += "\\\\";
        else if (c == ' ' && (first == std::string::npos || i < first || i > last))
            escaped += "\\s";
        else
            escaped += c;
    }
    return escaped;
}

std::string ExecArgument(const std::string &argument)
{
    // Quoted when empty or holding a reserved character.
    const bool quote = argument.empty() || argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string word;
    if (quote)
        word += '"';
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            word += '\\';
        word += c;
        if (c == '%')
            word += '%';
    }
    if (quote)
        word += '"';
    return DesktopString(word);
}

std::string AutostartEntry(const std::string &program, const TableFolder &table)
{
    // The readers of autostart entries read the same Exec only where it holds
    // none of these: openbox's autostart hands Exec to a shell as it is in the
    // file, dex takes a backslash in quotes as itself, and both keep "%%",
    // which GLib needs for a "%".
    checkPath(program, program.find_first_of("\"`$\\%") != std::string::npos);
    // Path is taken as it is in the file by openbox's autostart (blanks at
    // either end dropped) and by dex: no escape can be in it. The user's own
    // table has no Path.
    checkPath(table.Dir, !table.User && (table.Dir.find('\\') != std::string::npos || table.Dir.ends_with(' ')));
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=pelmoru\n";
    text += "Comment=" + DesktopString(table.Dir + "/pelmoru.dat") + "\n";
    text += "Exec=" + ExecArgument(program) + (table.User ? " --user-table" : "") + "\n";
    if (!table.User)
        text += "Path=" + DesktopString(table.Dir) + "\n";
    text += "Icon=io.github.pelmoru.Pelmoru\n"
            "Terminal=false\n";
    return text;
}

bool AutostartOn(const std::string &path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

void WriteAutostart(const std::string &path, const std::string &text)
{
    MakePrivateDirs(path.substr(0, path.find_last_of('/')));
    QSaveFile file(QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
    // The order counts: commit, which puts the new file in place of the old, is reached only after
    // a complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit())
        throw UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ %1 に書き込めません: %2")
                            .arg(displayText(path), file.errorString()));
}

void RemoveAutostart(const std::string &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ %1 を削除できません: %2")
                            .arg(displayText(path), QString::fromLocal8Bit(std::strerror(errno))));
}
