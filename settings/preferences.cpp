#include "settings/preferences.h"

#include "settings/stderrline.h"
#include "settings/tablefolder.h"
#include "settings/usererror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString EveryNameKey = QStringLiteral("drop/everyName");
const QString FormKey = QStringLiteral("clipboard/form");
const QString TerminalKey = QStringLiteral("dos/terminal");
const QString GatherKey = QStringLiteral("hold/gather");
const QString ClearAfterDragKey = QStringLiteral("hold/clearAfterDrag");
const QString ColorSchemeKey = QStringLiteral("appearance/colorScheme");

template <typename Value>
using Names = std::array<std::pair<Value, QLatin1StringView>, 3>;

// The schemes as the file names them.
const Names<ColorScheme> SchemeNames{{
    {ColorScheme::None, QLatin1StringView("none")},
    {ColorScheme::Dark, QLatin1StringView("dark")},
    {ColorScheme::Light, QLatin1StringView("light")},
}};

// The forms as the file names them.
const Names<ClipboardForm> FormNames{{
    {ClipboardForm::PathAndCrLf, QLatin1StringView("path-crlf")},
    {ClipboardForm::PathOnly, QLatin1StringView("path")},
    {ClipboardForm::ShellQuoted, QLatin1StringView("shell")},
}};

// The name the file gives a value; the first one for a value it has none for.
template <typename Value>
QString nameOf(const Names<Value> &names, Value value)
{
    for (const auto &[known, name] : names) {
        if (known == value)
            return name;
    }
    return names.front().second;
}

// The value a name in the file stands for, if it is one of ours.
template <typename Value>
std::optional<Value> valueOf(const Names<Value> &names, const QString &text)
{
    for (const auto &[value, name] : names) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

// QSettings parses a file once a process while it stays unchanged, and
// tells of a malformed one only then: the files found malformed, as they
// were (their size and last change, as QSettings compares them), are
// remembered for the reads that follow.
using FileState = std::pair<qint64, QDateTime>;

QHash<QString, FileState> &malformedFiles()
{
    // Shared by all stores in the process and held without a lock, so calls that reach it must not
    // run at the same time.
    static QHash<QString, FileState> files;
    return files;
}

FileState stateOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? FileState{info.size(), info.lastModified()} : FileState{-1, QDateTime()};
}

// Whether the file that settings read is malformed, now or as it was found
// before.
bool malformed(const QSettings &settings)
{
    // The absolute path is the key, so a file opened by a relative and by an absolute path has one
    // entry.
    const QString path = QFileInfo(settings.fileName()).absoluteFilePath();
    // A fresh format error records the file as it is now. Without one, an entry lasts only while
    // size and time still match: a file found malformed at 40 bytes and since repaired to 52 is
    // forgotten and counts as readable, and so does one that was deleted.
    if (settings.status() == QSettings::FormatError)
        malformedFiles().insert(path, stateOf(path));
    else if (malformedFiles().contains(path) && malformedFiles().value(path) != stateOf(path))
        malformedFiles().remove(path);
    return malformedFiles().contains(path);
}

// What is at the file's path. Only a plain file is ever read: opening a
// FIFO in the file's place would wait for a writer for good, and the window
// with it.
enum class Found { None, Plain, Other };

Found foundAt(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() ? Found::None : info.isFile() ? Found::Plain : Found::Other;
}

void tell(QString *problem, const QString &text)
{
    // Callers that want no message pass null. Nothing is written on success, so the string keeps
    // what it held.
    if (problem != nullptr)
        *problem = text;
}

// The section a line opens, or none.
std::optional<QByteArray> sectionOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return std::nullopt;
}

// Whether every line is one an INI file holds: blank, a comment, a
// [section] or a key=value.
bool iniLines(const QList<QByteArray> &lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const QByteArray &line) {
        const QByteArray trimmed = line.trimmed();
        return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#') || trimmed.contains('=')
            || sectionOf(line);
    });
}

// Takes away the section whose header is at lines[header] when nothing but
// blank lines follow it up to the next section: the header, those lines and
// the blank line before it.
void dropEmptySection(QList<QByteArray> &lines, qsizetype header)
{
    qsizetype end = header + 1;
    while (end < lines.size() && !sectionOf(lines[end])) {
        if (!lines[end].trimmed().isEmpty())
            return;
        ++end;
    }
    qsizetype begin = header;
    if (begin > 0 && lines[begin - 1].trimmed().isEmpty())
        --begin;
    lines.remove(begin, end - begin);
}

// Gives key ("section/name") value in lines: its own line where it is
// there, else after the last line of its section, else in a new section at
// the end. Returns whether anything changed.
bool putKey(QList<QByteArray> &lines, const QString &key, const QString &value)
{
    const QByteArray section = key.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray name = key.section(QLatin1Char('/'), 1).toUtf8();
    const QByteArray line = name + '=' + value.toUtf8();
    bool inSection = false;
    qsizetype header = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto opened = sectionOf(lines[i])) {
            inSection = *opened == section;
            if (inSection)
                header = last = i;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = lines[i].indexOf('=');
        if (equals >= 0 && lines[i].left(equals).trimmed() == name) {
            if (value.isEmpty()) {
                lines.removeAt(i);
                dropEmptySection(lines, header);
                return true;
            }
            if (lines[i].mid(equals + 1).trimmed() == value.toUtf8())
                return false;
            lines[i] = lines[i].endsWith('\r') ? line + '\r' : line;
            return true;
        }
        if (!lines[i].trimmed().isEmpty())
            last = i;
    }
    // An empty value is the default that needs no key (the automatic
    // terminal): there is nothing to add.
    if (value.isEmpty())
        return false;
    if (last < 0) {
        // A new section at the end, after a blank line.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section + ']');
        last = lines.size() - 1;
    }
    lines.insert(last + 1, line);
    return true;
}

} // namespace

QString PreferencesPath()
{
    return QFile::decodeName(QByteArray::fromStdString(UserTableDir() + "/pelmoru.conf"));
}

PreferencesStore::PreferencesStore(QString path)
    : m_path(std::move(path))
{
}

Preferences PreferencesStore::Load(QString *problem)
{
    Preferences preferences;
    const auto cannotRead = [this, problem, &preferences] {
        tell(problem, QCoreApplication::translate("Stderr", "%1 を読めません: 既定の設定を使います").arg(m_path));
        return preferences;
    };
    // A missing file holds the defaults: most users never change a
    // preference, and without a file there is nothing to parse.
    const Found found = foundAt(m_path);
    if (found == Found::None)
        return preferences;
    if (found != Found::Plain)
        return cannotRead();
    const QSettings file(m_path, QSettings::IniFormat);
    if (file.status() == QSettings::AccessError)
        return cannotRead();
    if (malformed(file)) {
        tell(problem,
             QCoreApplication::translate("Stderr", "%1 は INI ファイルではありません: 既定の設定を使います")
                 .arg(m_path));
        return preferences;
    }

    QStringList unknown;
    const auto readSwitch = [&file, &unknown](const QString &key, bool &value) {
        const QString text = file.value(key, QStringLiteral("false")).toString();
        if (text == QLatin1String("true"))
            value = true;
        else if (text != QLatin1String("false"))
            unknown << key;
    };
    readSwitch(EveryNameKey, preferences.EveryName);
    readSwitch(GatherKey, preferences.Gather);
    readSwitch(ClearAfterDragKey, preferences.ClearAfterDrag);

    const std::optional<ClipboardForm> form
        = valueOf(FormNames, file.value(FormKey, nameOf(FormNames, preferences.Form)).toString());
    if (form)
        preferences.Form = *form;
    else
        unknown << FormKey;

    // Any program name is taken as it is; none is the automatic choice.
    preferences.Terminal = file.value(TerminalKey).toString();

    if (!unknown.isEmpty())
        tell(problem,
             QCoreApplication::translate("Stderr", "%1: %2 の値が不明です: 既定値を使います")
                 .arg(m_path, unknown.join(QStringLiteral(", "))));
    return preferences;
}

bool PreferencesStore::Save(const Preferences &preferences, QString *problem)
{
    return write(preferences, nullptr, problem);
}

bool PreferencesStore::SaveChange(const Preferences &before, const Preferences &after, QString *problem)
{
    return write(after, &before, problem);
}

ColorScheme PreferencesStore::LastColorScheme()
{
    if (foundAt(m_path) != Found::Plain)
        return ColorScheme::None;
    const QSettings file(m_path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError || malformed(file))
        return ColorScheme::None;
    return valueOf(SchemeNames, file.value(ColorSchemeKey).toString()).value_or(ColorScheme::None);
}

bool PreferencesStore::SaveColorScheme(ColorScheme scheme, QString *problem)
{
    return writeKeys({{ColorSchemeKey, nameOf(SchemeNames, scheme)}}, problem);
}

bool PreferencesStore::write(const Preferences &preferences, const Preferences *before, QString *problem)
{
    std::vector<std::pair<QString, QString>> values;
    const auto putSwitch = [&values, before, &preferences](const QString &key, bool Preferences::*value) {
        if (before == nullptr || before->*value != preferences.*value)
            values.emplace_back(key, preferences.*value ? QStringLiteral("true") : QStringLiteral("false"));
    };
    putSwitch(EveryNameKey, &Preferences::EveryName);
    if (before == nullptr || before->Form != preferences.Form)
        values.emplace_back(FormKey, nameOf(FormNames, preferences.Form));
    if (before == nullptr || before->Terminal != preferences.Terminal)
        values.emplace_back(TerminalKey, preferences.Terminal);
    putSwitch(GatherKey, &Preferences::Gather);
    putSwitch(ClearAfterDragKey, &Preferences::ClearAfterDrag);
    return writeKeys(values, problem);
}

bool PreferencesStore::writeKeys(const std::vector<std::pair<QString, QString>> &values, QString *problem)
{
    // What could not be read or parsed would be lost: the file stays as the
    // user left it. The file is read again as it is now, and only the lines
    // of the keys written here change: the user's comments, blank lines and
    // order stay.
    const auto cannotRead = [this, problem] {
        tell(problem, QCoreApplication::translate("Stderr", "%1 を読めません: 設定は保存されません").arg(m_path));
        return false;
    };
    if (foundAt(m_path) == Found::Other)
        return cannotRead();
    const QSettings settings(m_path, QSettings::IniFormat);
    QFile in(m_path);
    if (settings.status() == QSettings::AccessError || malformed(settings)
        || (in.exists() && !in.open(QIODevice::ReadOnly)))
        return cannotRead();
    QList<QByteArray> lines = (in.isOpen() ? in.readAll() : QByteArray()).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    const bool notIni = !iniLines(lines);
    if (notIni)
        lines.clear();
    bool changed = notIni;
    for (const auto &[key, value] : values)
        changed = putKey(lines, key, value) || changed;
    if (!changed)
        return true;

    const auto cannotWrite = [problem](const QString &file) {
        tell(problem, QCoreApplication::translate("Stderr", "%1 に書き込めません: 設定は保存されません").arg(file));
        return false;
    };

    if (notIni) {
        // What is not INI cannot take a key line by line: the user's file is
        // kept aside, whole, before a new one takes its place.
        const QString kept = m_path + QStringLiteral(".bad");
        QFile::remove(kept);
        if (!QFile::copy(m_path, kept))
            return cannotWrite(kept);
        SayOnStderr(QCoreApplication::translate("Stderr", "%1 は INI ファイルではありません: %2 に残して置き換えます")
                        .arg(m_path, kept));
    }
    // The folder is pelmoru's own, made private as the user's table's is.
    try {
        MakePrivateDirs(QFile::encodeName(QFileInfo(m_path).absolutePath()).toStdString());
    } catch (const UserError &) {
        return cannotWrite(m_path);
    }
    QSaveFile out(m_path);
    const bool written = out.open(QIODevice::WriteOnly) && out.write(lines.join('\n') + '\n') >= 0 && out.commit();
    if (!written)
        return cannotWrite(m_path);
    return true;
}
