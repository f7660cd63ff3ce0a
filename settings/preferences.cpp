#include "settings/preferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <array>
#include <utility>
#include <vector>

namespace {

const QString EveryNameKey = QStringLiteral("drop/everyName");
const QString FormKey = QStringLiteral("clipboard/form");
const QString TerminalKey = QStringLiteral("dos/terminal");
const QString ColorSchemeKey = QStringLiteral("appearance/colorScheme");

// The schemes as the file names them.
const std::array<std::pair<ColorScheme, QLatin1StringView>, 3> SchemeNames{{
    {ColorScheme::None, QLatin1StringView("none")},
    {ColorScheme::Dark, QLatin1StringView("dark")},
    {ColorScheme::Light, QLatin1StringView("light")},
}};

// The forms as the file names them.
const std::array<std::pair<ClipboardForm, QLatin1StringView>, 3> FormNames{{
    {ClipboardForm::PathAndCrLf, QLatin1StringView("path-crlf")},
    {ClipboardForm::PathOnly, QLatin1StringView("path")},
    {ClipboardForm::ShellQuoted, QLatin1StringView("shell")},
}};

QString formName(ClipboardForm form)
{
    for (const auto &[value, name] : FormNames) {
        if (value == form)
            return name;
    }
    return FormNames.front().second;
}

// QSettings parses a file once a process while it stays unchanged, and
// tells of a malformed one only then: the files found malformed, as they
// were, are remembered for the reads that follow.
struct FileState
{
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const FileState &) const = default;
};

QHash<QString, FileState> &malformedFiles()
{
    static QHash<QString, FileState> files;
    return files;
}

FileState stateOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? FileState{info.size(), info.lastModified()} : FileState{};
}

// Whether the file that settings read is malformed, now or as it was found
// before.
bool malformed(const QSettings &settings)
{
    const QString path = QFileInfo(settings.fileName()).absoluteFilePath();
    if (settings.status() == QSettings::FormatError)
        malformedFiles().insert(path, stateOf(path));
    else if (malformedFiles().contains(path) && malformedFiles().value(path) != stateOf(path))
        malformedFiles().remove(path);
    return malformedFiles().contains(path);
}

void tell(QString *problem, const QString &text)
{
    if (problem != nullptr)
        *problem = text;
}

} // namespace

QString PreferencesPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/pelmoru/pelmoru.conf");
}

PreferencesStore::PreferencesStore(QString path)
    : m_path(std::move(path))
{
}

Preferences PreferencesStore::Load(QString *problem)
{
    const QString &path = m_path;
    Preferences preferences;
    // Most users never change a preference: without a file there is nothing
    // to parse.
    if (!QFileInfo::exists(path))
        return preferences;
    const QSettings file(path, QSettings::IniFormat);
    if (file.status() == QSettings::AccessError) {
        tell(problem, QCoreApplication::translate("Stderr", "%1 を読めません: 既定の設定を使います").arg(path));
        return preferences;
    }
    if (malformed(file)) {
        tell(problem,
             QCoreApplication::translate("Stderr", "%1 は INI ファイルではありません: 既定の設定を使います").arg(path));
        return preferences;
    }

    QStringList unknown;
    const QString everyName = file.value(EveryNameKey, QStringLiteral("false")).toString();
    if (everyName == QLatin1String("true"))
        preferences.EveryName = true;
    else if (everyName != QLatin1String("false"))
        unknown << EveryNameKey;

    const QString form = file.value(FormKey, formName(preferences.Form)).toString();
    bool known = false;
    for (const auto &[value, name] : FormNames) {
        if (form == name) {
            preferences.Form = value;
            known = true;
        }
    }
    if (!known)
        unknown << FormKey;

    // Any program name is taken as it is; none is the automatic choice.
    preferences.Terminal = file.value(TerminalKey).toString();

    if (!unknown.isEmpty())
        tell(problem,
             QCoreApplication::translate("Stderr", "%1: %2 の値が不明です: 既定値を使います")
                 .arg(path, unknown.join(QStringLiteral(", "))));
    return preferences;
}

bool PreferencesStore::Save(const Preferences &preferences, QString *problem)
{
    return write(preferences, true, true, true, problem);
}

bool PreferencesStore::SaveChange(const Preferences &before, const Preferences &after, QString *problem)
{
    return write(after, before.EveryName != after.EveryName, before.Form != after.Form,
                 before.Terminal != after.Terminal, problem);
}

ColorScheme PreferencesStore::LastColorScheme()
{
    if (!QFileInfo::exists(m_path))
        return ColorScheme::None;
    const QSettings file(m_path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError || malformed(file))
        return ColorScheme::None;
    const QString value = file.value(ColorSchemeKey).toString();
    for (const auto &[scheme, name] : SchemeNames) {
        if (value == name)
            return scheme;
    }
    return ColorScheme::None;
}

bool PreferencesStore::SaveColorScheme(ColorScheme scheme, QString *problem)
{
    for (const auto &[value, name] : SchemeNames) {
        if (value == scheme)
            return writeKey(ColorSchemeKey, name, problem);
    }
    return writeKey(ColorSchemeKey, SchemeNames.front().second, problem);
}

bool PreferencesStore::writeKey(const QString &key, const QString &value, QString *problem)
{
    return writeKeys({{key, value}}, problem);
}

bool PreferencesStore::write(const Preferences &preferences, bool everyName, bool form, bool terminal, QString *problem)
{
    std::vector<std::pair<QString, QString>> values;
    if (everyName)
        values.emplace_back(EveryNameKey, preferences.EveryName ? QStringLiteral("true") : QStringLiteral("false"));
    if (form)
        values.emplace_back(FormKey, formName(preferences.Form));
    if (terminal)
        values.emplace_back(TerminalKey, preferences.Terminal);
    return writeKeys(values, problem);
}

bool PreferencesStore::writeKeys(const std::vector<std::pair<QString, QString>> &values, QString *problem)
{
    const QString &path = m_path;
    // What could not be read or parsed would be lost: the file stays as the
    // user left it.
    QSettings file(path, QSettings::IniFormat);
    if (file.status() == QSettings::AccessError || malformed(file)) {
        tell(problem, QCoreApplication::translate("Stderr", "%1 を読めません: 設定は保存されません").arg(path));
        return false;
    }
    // The file is read again as it is now, and only the keys written here
    // replace what it holds.
    file.sync();
    // An empty value is the default that needs no key (the automatic
    // terminal).
    for (const auto &[key, value] : values) {
        if (value.isEmpty())
            file.remove(key);
        else
            file.setValue(key, value);
    }
    file.sync();
    if (file.status() == QSettings::AccessError) {
        tell(problem, QCoreApplication::translate("Stderr", "%1 に書き込めません: 設定は保存されません").arg(path));
        return false;
    }
    return true;
}
