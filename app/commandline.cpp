#include "app/commandline.h"

#include "actions/urilist.h"
#include "settings/usererror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <sys/stat.h>

#include <array>
#include <string_view>

namespace {

// The toolkit's options that take a value, and those that take none.
constexpr std::array<const char *, 16> ToolkitValueOptions = {"platform",      "platformpluginpath",
                                                              "platformtheme", "plugin",
                                                              "qmljsdebugger", "qwindowgeometry",
                                                              "qwindowicon",   "qwindowtitle",
                                                              "session",       "display",
                                                              "geometry",      "name",
                                                              "visual",        "style",
                                                              "stylesheet",    "title"};
constexpr std::array<const char *, 5> ToolkitFlagOptions = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

bool takesValue(std::string_view option)
{
    for (const char *name : ToolkitValueOptions) {
        if (option == name)
            return true;
    }
    return false;
}

// The names among the arguments, as the parser sees them: whatever is not an
// option, or the value of one, and everything after "--". optionsEnd gets
// the place of that "--", or the number of arguments.
std::vector<std::string> positionalBytes(const std::vector<std::string> &arguments, std::size_t &optionsEnd)
{
    std::vector<std::string> names;
    optionsEnd = arguments.size();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (i > optionsEnd || argument.size() < 2 || argument.front() != '-') {
            names.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = i;
        } else {
            std::string_view option(argument);
            option.remove_prefix(option.substr(0, 2) == "--" ? 2 : 1);
            if (option.find('=') == std::string_view::npos && takesValue(option))
                ++i;
        }
    }
    return names;
}

// One line of the options' table: every description starts in one column.
QString optionLine(const char *names, const QString &description)
{
    return QStringLiteral("\n  %1").arg(QLatin1String(names), -15) + description;
}

QString helpText()
{
    return CommandLineUsage() + QLatin1Char('\n') + QLatin1Char('\n')
        + QCoreApplication::translate(
               "CommandLine",
               "ファイルやフォルダをドロップされたように扱います。このフォルダの pelmoru.dat を使う\n"
               "pelmoru が動いていればそのウィンドウに渡し、なければ起動します。")
        + QLatin1Char('\n')
        + optionLine(
               "--exe",
               QCoreApplication::translate("CommandLine", "EXE タブにドロップします (関連付けたプログラムで開く)"))
        + optionLine(
               "--clip",
               QCoreApplication::translate("CommandLine", "CLIP タブにドロップします (パスをクリップボードにコピー)"))
        + optionLine("--dos",
                     QCoreApplication::translate("CommandLine", "DOS タブにドロップします (そのフォルダで端末を開く)"))
        + optionLine(
               "--hold",
               QCoreApplication::translate("CommandLine", "何もせずにホールドだけします (絵からドラッグできます)"))
        + optionLine("--user-table",
                     QCoreApplication::translate("CommandLine",
                                                 "このフォルダではなく ~/.config/pelmoru の pelmoru.dat を使います "
                                                 "($XDG_CONFIG_HOME/pelmoru)"))
        + optionLine("-h, --help", QCoreApplication::translate("CommandLine", "このヘルプを表示します"))
        + optionLine("-v, --version", QCoreApplication::translate("CommandLine", "バージョンを表示します"))
        + optionLine("NAME", QCoreApplication::translate("CommandLine", "ファイルかフォルダのパス、または file: URI"))
        + QLatin1Char('\n') + QLatin1Char('\n')
        + QCoreApplication::translate("CommandLine", "タブを指定しないときは表示中のタブにドロップします。")
        + QLatin1Char('\n');
}

// The option as the user typed it: the argument that names it, with its
// dashes (and without a value given with "=").
QString typedOption(const QStringList &texts, const QString &name)
{
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const QString &text = texts[i];
        if (text == QLatin1String("--"))
            break;
        if (!text.startsWith(QLatin1Char('-')))
            continue;
        const QString typed = text.section(QLatin1Char('='), 0, 0);
        QString bare = typed;
        bare.remove(0, bare.startsWith(QLatin1String("--")) ? 2 : 1);
        if (bare == name)
            return typed;
    }
    return name;
}

// A URI's scheme and its colon start the name: a letter, then letters,
// digits, "+", "-" or ".".
bool startsWithScheme(std::string_view name)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || !letter(name.front()))
        return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ':')
            return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

bool exists(const std::string &path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool startsWithFileScheme(std::string_view name)
{
    static constexpr std::string_view scheme = "file:";
    if (name.size() < scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if ((name[i] | 0x20) != scheme[i])
            return false;
    }
    return true;
}

} // namespace

QString CommandLineUsage()
{
    return QCoreApplication::translate("CommandLine",
                                       "使い方: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]");
}

CommandLine ParseCommandLine(const std::vector<std::string> &arguments, const QString &version)
{
    // Started from a menu or at login: nothing to read, and the parser's code
    // is never brought in.
    if (arguments.size() <= 1) {
        CommandLine line;
        line.toolkitArguments = arguments.size();
        return line;
    }
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption exe(QStringLiteral("exe"));
    const QCommandLineOption clip(QStringLiteral("clip"));
    const QCommandLineOption dos(QStringLiteral("dos"));
    const QCommandLineOption userTable(QStringLiteral("user-table"));
    const QCommandLineOption hold(QStringLiteral("hold"));
    parser.addOptions({help, versionOption, exe, clip, dos, hold, userTable});
    for (const char *name : ToolkitValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : ToolkitFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList texts;
    for (const std::string &argument : arguments)
        texts << QString::fromLocal8Bit(argument.data(), qsizetype(argument.size()));

    CommandLine line;
    const auto error = [&line](QString text) {
        line.outcome = CommandLine::Outcome::Error;
        // The toolkit's own texts end in a full stop; the usage follows
        // after a semicolon.
        while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
            text.chop(1);
        line.text = text + QLatin1String("; ") + CommandLineUsage();
        return line;
    };
    if (!parser.parse(texts)) {
        const QStringList unknown = parser.unknownOptionNames();
        return error(unknown.isEmpty() ? parser.errorText()
                                       : QCoreApplication::translate("CommandLine", "不明なオプション '%1'")
                                             .arg(typedOption(texts, unknown.constFirst())));
    }
    if (parser.isSet(help)) {
        line.outcome = CommandLine::Outcome::Help;
        line.text = helpText();
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.outcome = CommandLine::Outcome::Version;
        line.text = QStringLiteral("pelmoru %1\n").arg(version);
        return line;
    }
    if (int(parser.isSet(exe)) + int(parser.isSet(clip)) + int(parser.isSet(dos)) > 1)
        return error(QCoreApplication::translate("CommandLine", "--exe, --clip, --dos はどれか一つだけ指定できます"));
    if (parser.isSet(exe))
        line.page = DropPage::Exe;
    else if (parser.isSet(clip))
        line.page = DropPage::Clip;
    else if (parser.isSet(dos))
        line.page = DropPage::Dos;
    line.userTable = parser.isSet(userTable);
    line.hold = parser.isSet(hold);
    if (line.hold && line.page)
        return error(QCoreApplication::translate("CommandLine", "--hold はタブを選ぶオプションと一緒には使えません"));

    line.names = positionalBytes(arguments, line.toolkitArguments);
    if (line.names.size() != std::size_t(parser.positionalArguments().size()))
        return error(QCoreApplication::translate("CommandLine", "コマンドラインを読めません"));
    if (line.hold && line.names.empty())
        return error(QCoreApplication::translate("CommandLine", "--hold にはホールドする名前が要ります"));
    return line;
}

std::string AbsoluteName(const std::string &name, const std::string &callerDir)
{
    std::vector<std::string_view> parts;
    const auto split = [](std::string_view path, auto take) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (!part.empty() && part != ".")
                take(part);
        }
    };
    if (name.empty() || name.front() != '/')
        split(callerDir, [&parts](std::string_view part) {
            if (part != "..")
                parts.push_back(part);
            else if (!parts.empty())
                parts.pop_back();
        });
    std::size_t fromName = 0;
    split(name, [&parts, &fromName](std::string_view part) {
        if (part == ".." && fromName == 0) {
            if (!parts.empty())
                parts.pop_back();
            return;
        }
        parts.push_back(part);
        ++fromName;
    });
    std::string path;
    for (const std::string_view part : parts) {
        path += '/';
        path += part;
    }
    return path.empty() ? std::string("/") : path;
}

std::string UriListFromNames(const std::vector<std::string> &names, const std::string &callerDir, bool checkExists)
{
    std::string uriList;
    for (const std::string &name : names) {
        std::string path;
        if (name.empty())
            throw UserError(QCoreApplication::translate("CommandLine", "空の名前はファイルを指していません"));
        if (startsWithFileScheme(name)) {
            const std::vector<std::string> local = LocalNamesFromUriList(name);
            if (local.size() != 1 || name.find_first_of("\r\n") != std::string::npos)
                throw UserError(
                    QCoreApplication::translate("CommandLine", "'%1' はこのコンピュータのファイルを指していません")
                        .arg(displayText(name)));
            path = local.front();
        } else {
            if (name.front() != '/' && (callerDir.empty() || callerDir.front() != '/'))
                throw UserError(
                    QCoreApplication::translate("CommandLine", "作業フォルダの名前がわからないので '%1' を探せません")
                        .arg(displayText(name)));
            path = AbsoluteName(name, callerDir);
            // sftp://host/x names no file here, unless a folder of that name
            // holds one.
            if (checkExists && startsWithScheme(name) && !exists(path))
                throw UserError(
                    QCoreApplication::translate("CommandLine", "'%1' はこのコンピュータのファイルを指していません")
                        .arg(displayText(name)));
        }
        if (checkExists && !exists(path))
            throw UserError(QCoreApplication::translate("CommandLine", "'%1' というファイルやフォルダはありません")
                                .arg(displayText(name)));
        uriList += FileUriOf(path);
        uriList += "\r\n";
    }
    return uriList;
}
