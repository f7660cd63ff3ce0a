/*
 * Turns the argument vector into a CommandLine value, then the names in it into the text/uri-list
 * that a drop of them would carry. ParseCommandLine lets the Qt parser judge the options on
 * decoded text, but takes the names from the raw arguments in a walk of its own, so that no byte
 * of a name is lost in decoding. Its errors come back in the outcome and text, while
 * UriListFromNames throws UserError at the first name it cannot use. The option tables feed both
 * the parser and the walk, so the two stay in agreement.
 */
#include "app/commandline.h"

#include "actions/urilist.h"
#include "settings/usererror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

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

// The option comes without dashes and without "=value". Searching the toolkit's table is enough,
// since none of pelmoru's own options takes a value.
bool takesValue(std::string_view option)
{
    return std::find(ToolkitValueOptions.begin(), ToolkitValueOptions.end(), option) != ToolkitValueOptions.end();
}

// The names among the arguments, as the parser sees them: whatever is not an
// option, or the value of one, and everything after "--". optionsEnd gets
// the place of that "--", or the number of arguments.
std::vector<std::string> positionalBytes(const std::vector<std::string> &arguments, std::size_t &optionsEnd)
{
    // For pelmoru -style x a -- -b the walk skips x as the value of -style, takes a, sets
    // optionsEnd to 4 at the "--", and takes -b as a name.
    std::vector<std::string> names;
    optionsEnd = arguments.size();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // optionsEnd starts as the number of arguments, so the first test holds only past a "--";
        // a second "--" is then a name. An empty argument and a lone "-" are names too, and the
        // size test keeps front() off an empty string.
        if (i > optionsEnd || argument.size() < 2 || argument.front() != '-') {
            names.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = i;
        } else {
            std::string_view option(argument);
            option.remove_prefix(option.substr(0, 2) == "--" ? 2 : 1);
            // With "=" the value sits in the same argument and nothing is skipped. Otherwise the
            // next argument is the value, whatever it looks like, even "--".
            if (option.find('=') == std::string_view::npos && takesValue(option))
                ++i;
        }
    }
    return names;
}

// The options' table of the help: every description starts in one column.
struct OptionHelp
{
    const char *names;
    // The source text, only marked for translation: the table is constant, so helpText looks the
    // translation up when the help is asked for.
    const char *description;
};
constexpr OptionHelp OptionsHelp[] = {
    {"--exe", QT_TRANSLATE_NOOP("CommandLine", "EXE タブにドロップします (関連付けたプログラムで開く)")},
    {"--clip", QT_TRANSLATE_NOOP("CommandLine", "CLIP タブにドロップします (パスをクリップボードにコピー)")},
    {"--dos", QT_TRANSLATE_NOOP("CommandLine", "DOS タブにドロップします (そのフォルダで端末を開く)")},
    {"--hold", QT_TRANSLATE_NOOP("CommandLine", "何もせずにホールドだけします (絵からドラッグできます)")},
    {"--user-table",
     QT_TRANSLATE_NOOP("CommandLine",
                       "このフォルダではなく ~/.config/pelmoru の pelmoru.dat を使います "
                       "($XDG_CONFIG_HOME/pelmoru)")},
    {"-h, --help", QT_TRANSLATE_NOOP("CommandLine", "このヘルプを表示します")},
    {"-v, --version", QT_TRANSLATE_NOOP("CommandLine", "バージョンを表示します")},
    {"NAME", QT_TRANSLATE_NOOP("CommandLine", "ファイルかフォルダのパス、または file: URI")},
};

QString helpText()
{
    QString text = CommandLineUsage() + QLatin1String("\n\n")
        + QCoreApplication::translate(
                       "CommandLine",
                       "ファイルやフォルダをドロップされたように扱います。このフォルダの pelmoru.dat を使う\n"
                       "pelmoru が動いていればそのウィンドウに渡し、なければ起動します。")
        + QLatin1Char('\n');
    for (const OptionHelp &option : OptionsHelp) {
        // The negative width pads the names on the right to 15 characters. Longer names would push
        // their description out of the column.
        text += QStringLiteral("\n  %1").arg(QLatin1String(option.names), -15)
            + QCoreApplication::translate("CommandLine", option.description);
    }
    return text + QLatin1String("\n\n")
        + QCoreApplication::translate("CommandLine", "タブを指定しないときは表示中のタブにドロップします。")
        + QLatin1Char('\n');
}

// The option as the user typed it: the argument that names it, with its
// dashes (and without a value given with "=").
QString typedOption(const QStringList &texts, const QString &name)
{
    // The first text is the program's own name. sliced(1) needs the list to hold it, which is so
    // because ParseCommandLine returns early without further arguments.
    for (const QString &text : texts.sliced(1)) {
        if (text == QLatin1String("--"))
            break;
        // For "--foo=3" this leaves "--foo", which matches the name "foo" the parser reported.
        const QString typed = text.section(QLatin1Char('='), 0, 0);
        if (typed == QLatin1Char('-') + name || typed == QLatin1String("--") + name)
            return typed;
    }
    return name;
}

constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view SchemeCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";

// A URI's scheme and its colon start the name: a letter, then letters,
// digits, "+", "-" or ".".
bool startsWithScheme(std::string_view name)
{
    const std::size_t end = name.find_first_not_of(SchemeCharacters);
    return !name.empty() && Letters.find(name.front()) != std::string_view::npos && end != std::string_view::npos
        && name[end] == ':';
}

} // namespace

// It has no line end, since the help and the error lines set it inside longer texts.
QString CommandLineUsage()
{
    return QCoreApplication::translate("CommandLine",
                                       "使い方: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]");
}

// The order of the checks decides what wins: an option the parser rejects comes before help, help
// before version, and both before the conflicts between options. So "--help --exe --dos" shows the
// help. After an error, fields already filled keep their values, so the outcome must be read
// first.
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
    // Makes "-platform" one option, as the toolkit writes it, instead of a row of single letters.
    // It also means that "-vh" is one unknown option, not -v and -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption exe(QStringLiteral("exe"));
    const QCommandLineOption clip(QStringLiteral("clip"));
    const QCommandLineOption dos(QStringLiteral("dos"));
    const QCommandLineOption userTable(QStringLiteral("user-table"));
    const QCommandLineOption hold(QStringLiteral("hold"));
    parser.addOptions({help, versionOption, exe, clip, dos, hold, userTable});
    // Registered so that the parser accepts them and takes their values; the values are not read
    // here. A toolkit option in neither table is refused as unknown.
    for (const char *name : ToolkitValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : ToolkitFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    QStringList texts;
    // Decoding can lose bytes that are not valid in the locale's encoding, so these texts serve
    // the parser and the messages, never the names.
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
    // parse() only reports a failure, where process() would print a message and end the program
    // itself.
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
    // isSet tells whether an option was given, not how often, so "--exe --exe" passes.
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
    // The parser's own count checks the walk over the raw bytes. If the two disagreed, an option's
    // value might be dropped as a file or a name lost, so nothing is run.
    if (line.names.size() != std::size_t(parser.positionalArguments().size()))
        return error(QCoreApplication::translate("CommandLine", "コマンドラインを読めません"));
    if (line.hold && line.names.empty())
        return error(QCoreApplication::translate("CommandLine", "--hold にはホールドする名前が要ります"));
    return line;
}

std::string AbsoluteName(const std::string &name, const std::string &callerDir)
{
    // One walk through callerDir and the name: a ".." steps back until the
    // name's first part is taken.
    const std::string whole = !name.empty() && name.front() == '/' ? name : callerDir + '/' + name;
    // With callerDir "/home/u" and the name "../a", whole is "/home/u/../a" and the name starts at
    // 8: the ".." removes u, and "/home/a" results. For an absolute name the start is 0.
    const std::size_t nameStart = whole.size() - name.size();
    std::vector<std::string_view> parts;
    bool inName = false;
    // A start equal to the size is still allowed: after a trailing "/" it gives one empty part,
    // which is skipped.
    for (std::size_t start = 0; start <= whole.size();) {
        const std::size_t end = std::min(whole.find('/', start), whole.size());
        // The parts are views into whole, which must stay unchanged until the path is joined.
        const std::string_view part = std::string_view(whole).substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !inName) {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
        // Once a part of the name is taken, a later ".." stays: that part may be a link, and
        // removing both as text could lead to another file. "a/../b" in "/home/u" gives
        // "/home/u/a/../b". Leading "." parts do not count, so "./../a" still steps back.
        inName = std::size_t(part.data() - whole.data()) >= nameStart;
    }
    std::string path;
    for (const std::string_view part : parts) {
        path += '/';
        path += part;
    }
    // No parts remain for the root itself, as with ".." taken in "/".
    return path.empty() ? std::string("/") : path;
}

// It is all or nothing: one bad name throws and no list is returned. Without names the list is
// empty, which the caller reads as nothing to drop.
std::string UriListFromNames(const std::vector<std::string> &names, const std::string &callerDir)
{
    static constexpr char NotHere[]
        = QT_TRANSLATE_NOOP("CommandLine", "'%1' はこのコンピュータのファイルを指していません");
    std::string uriList;
    for (const std::string &name : names) {
        // Builds the error for the caller to throw; the text comes in untranslated and is looked
        // up here.
        const auto refused = [&name](const char *text) {
            return UserError(QCoreApplication::translate("CommandLine", text).arg(displayText(name)));
        };
        if (name.empty())
            throw UserError(QCoreApplication::translate("CommandLine", "空の名前はファイルを指していません"));
        // file: in any letter case.
        const bool fileUri = qstrnicmp(name.c_str(), "file:", 5) == 0;
        std::string path;
        if (fileUri) {
            const std::vector<std::string> local = LocalNamesFromUriList(name);
            if (local.size() != 1 || name.find_first_of("\r\n") != std::string::npos)
                throw refused(NotHere);
            path = local.front();
        } else {
            // The folder matters only for a relative name; an absolute one works even when
            // callerDir is unknown.
            if (name.front() != '/' && (callerDir.empty() || callerDir.front() != '/'))
                throw refused(QT_TRANSLATE_NOOP("CommandLine", "作業フォルダの名前がわからないので '%1' を探せません"));
            path = AbsoluteName(name, callerDir);
        }
        // sftp://host/x names no file here, unless a folder of that name
        // holds one. A link names itself, wherever it points.
        std::error_code unreachable;
        // symlink_status does not follow the last link, so a link to a missing file is accepted.
        // The error code keeps a failed look from throwing, and its value is not read.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, unreachable)))
            throw refused(!fileUri && startsWithScheme(name)
                              ? NotHere
                              : QT_TRANSLATE_NOOP("CommandLine", "'%1' というファイルやフォルダはありません"));
        // A line break inside a path is percent-encoded, so it cannot be taken for the CR LF that
        // ends each entry.
        uriList += FileUriOf(path);
        uriList += "\r\n";
    }
    return uriList;
}
