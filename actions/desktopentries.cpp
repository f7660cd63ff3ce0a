/*
 * Turns the desktop entries found on disk into a sorted list of applications.
 * InstalledApplications walks the folders from ApplicationFolders, gives each file an id and
 * passes it to ReadDesktopEntry, which parses it, drops what is not to be offered and checks that
 * its program exists. Parsing and the program check return errno values and can be used alone; the
 * listing turns a failure into a skipped entry. No state is kept between calls, so each listing
 * reads the environment and the files again.
 */
#include "actions/desktopentries.h"

#include "settings/regularfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <glib.h>

namespace {

constexpr char MainGroup[] = "Desktop Entry";

// A value as it is shown: on one line, whatever it holds.
QString oneLine(const gchar *value)
{
    QString text = QString::fromUtf8(value);
    // Each control character becomes one space before the trim, so one at either end disappears
    // too, while "a\n\nb" keeps two spaces.
    std::replace_if(
        text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }, u' ');
    return text.trimmed();
}

std::string stringOf(GKeyFile *file, const char *key)
{
    g_autofree gchar *value = g_key_file_get_string(file, MainGroup, key, nullptr);
    // An absent key and an empty value both come out as an empty string; callers cannot tell them
    // apart.
    return value ? std::string(value) : std::string();
}

QString localeStringOf(GKeyFile *file, const char *key, const QByteArray &locale)
{
    g_autofree gchar *value = locale.isEmpty()
        ? g_key_file_get_string(file, MainGroup, key, nullptr)
        : g_key_file_get_locale_string(file, MainGroup, key, locale.constData(), nullptr);
    return value ? oneLine(value) : QString();
}

bool isTrue(GKeyFile *file, const char *key)
{
    // GLib also returns FALSE for a key that is absent or holds no boolean, so a broken Hidden
    // counts as not hidden.
    return g_key_file_get_boolean(file, MainGroup, key, nullptr) != FALSE;
}

bool isFound(const std::string &program)
{
    g_autofree gchar *path = g_find_program_in_path(program.c_str());
    return path != nullptr;
}

// The icon as it may be looked up while the list paints: a picture file
// only when it is a regular file of a plausible size (a FIFO would hold the
// window in open() for good), a theme name only without a path in it.
QString shownIcon(const QString &icon)
{
    // A refused icon only leaves the field empty; the application itself is still listed.
    if (icon.startsWith(QLatin1Char('/'))) {
        const QFileInfo file(icon);
        return file.isFile() && file.size() <= MostIconBytes ? icon : QString();
    }
    return icon.contains(QLatin1Char('/')) ? QString() : icon;
}

} // namespace

int ReadDesktopEntryFile(const std::string &path, const QString &language, DesktopEntry &entry)
{
    std::string bytes;
    // One byte more than the limit is asked for, so that a file of exactly 262144 bytes passes
    // while a larger one shows itself by yielding 262145.
    if (const int error = ReadRegularFile(path, std::size_t(MostDesktopEntryBytes) + 1, bytes); error != 0)
        return error;
    if (bytes.size() > std::size_t(MostDesktopEntryBytes))
        return EFBIG;
    // Every translation is kept: the language asked for need not be the
    // process's own.
    g_autoptr(GKeyFile) file = g_key_file_new();
    if (!g_key_file_load_from_data(file, bytes.data(), bytes.size(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return ENOEXEC;
    g_autofree gchar *start = g_key_file_get_start_group(file);
    // A file of comments alone parses but has no group, which leaves start null.
    if (!start || std::string_view(start) != MainGroup)
        return ENOEXEC;

    const QByteArray locale = language.toUtf8();
    // entry is written only from here on: every error return above leaves it as the caller passed
    // it.
    entry.type = stringOf(file, "Type");
    entry.exec = stringOf(file, "Exec");
    entry.tryExec = stringOf(file, "TryExec");
    entry.hidden = isTrue(file, "Hidden");
    entry.noDisplay = isTrue(file, "NoDisplay");
    entry.dbusActivatable = isTrue(file, "DBusActivatable");
    entry.name = localeStringOf(file, "Name", locale);
    entry.genericName = localeStringOf(file, "GenericName", locale);
    // The empty locale picks the plain Icon key, whatever language was asked for.
    entry.icon = localeStringOf(file, "Icon", QByteArray());
    // Keywords are appended below, unlike the other fields, so those of an entry used before have
    // to go first.
    entry.keywords.clear();
    g_auto(GStrv) keywords = locale.isEmpty()
        ? g_key_file_get_string_list(file, MainGroup, "Keywords", nullptr, nullptr)
        : g_key_file_get_locale_string_list(file, MainGroup, "Keywords", locale.constData(), nullptr, nullptr);
    // The list is null when the entry has no Keywords, hence the test of the pointer before the
    // one of its end mark.
    for (gchar **keyword = keywords; keyword != nullptr && *keyword != nullptr; ++keyword)
        entry.keywords << oneLine(*keyword);
    return 0;
}

int EntryProgramError(const DesktopEntry &entry, std::string *missing)
{
    const auto notFound = [missing](const std::string &program) {
        if (missing != nullptr)
            *missing = program;
        return ENOENT;
    };
    // TryExec is checked first, so missing names it even when the program of Exec is absent as
    // well.
    if (!entry.tryExec.empty() && !isFound(entry.tryExec))
        return notFound(entry.tryExec);
    // An entry without Exec has no program to look for and passes.
    if (entry.exec.empty())
        return 0;
    g_auto(GStrv) words = nullptr;
    if (!g_shell_parse_argv(entry.exec.c_str(), nullptr, &words, nullptr))
        return ENOEXEC;
    // A successful parse yields at least one word, as GLib reports an empty command line as an
    // error, so words[0] exists.
    const std::string program = words[0];
    return isFound(program) ? 0 : notFound(program);
}

bool StartsOncePerName(const DesktopEntry &entry)
{
    const std::string &exec = entry.exec;
    for (std::size_t at = exec.find('%'); at != std::string::npos && at + 1 < exec.size(); at = exec.find('%', at)) {
        const char code = exec[at + 1];
        if (code == 'F' || code == 'U' || code == 'D' || code == 'N')
            return false;
        // Skipping both characters keeps an escaped percent sign whole: in "%%F" the search goes
        // on at "F" and finds no list code.
        at += 2;
    }
    return true;
}

std::optional<InstalledApplication> ReadDesktopEntry(const QString &path, const QString &language)
{
    DesktopEntry entry;
    if (ReadDesktopEntryFile(QFile::encodeName(path).toStdString(), language, entry) != 0)
        return std::nullopt;
    // The program check comes last because it searches PATH, which the cheaper tests spare for
    // entries that are dropped anyway.
    if (entry.type != "Application" || entry.hidden || entry.noDisplay || entry.name.isEmpty()
        || EntryProgramError(entry) != 0)
        return std::nullopt;
    // The id stays empty here, since it depends on the folder the file was found under;
    // InstalledApplications fills it in.
    return InstalledApplication{entry.name, shownIcon(entry.icon), path, QString(), entry.genericName, entry.keywords};
}

QStringList ApplicationFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty variable is no absolute path either, so it gets the default too.
    if (!QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{home + QStringLiteral("/applications")};
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A relative folder would depend on where pelmoru was started.
        if (QDir::isAbsolutePath(dir))
            folders << dir + QStringLiteral("/applications");
    }
    // The first of the same folder takes precedence.
    folders.removeDuplicates();
    return folders;
}

std::vector<InstalledApplication> InstalledApplications(const QString &language, const std::atomic<bool> *stop)
{
    std::vector<InstalledApplication> applications;
    QSet<QString> seen;
    int read = 0;
    const QDeadlineTimer deadline{std::chrono::seconds(MostListingSeconds)};
    // The count and the deadline span all folders together; once one runs out, the remaining
    // folders yield nothing.
    const auto goOn
        = [&] { return read < MostDesktopEntries && !deadline.hasExpired() && (stop == nullptr || !stop->load()); };
    for (const QString &folder : ApplicationFolders()) {
        const QDir base(folder);
        // Links to folders are not followed: a loop of them would never end.
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (goOn() && it.hasNext()) {
            const QString path = it.next();
            QString id = base.relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Recorded before the file is read, so that an entry that is hidden or broken still
            // masks its id in later folders. Masked files do not count towards read.
            seen.insert(id);
            ++read;
            if (std::optional<InstalledApplication> application = ReadDesktopEntry(path, language)) {
                application->id = id;
                applications.push_back(std::move(*application));
            }
        }
    }
    std::sort(applications.begin(), applications.end(),
              [](const InstalledApplication &a, const InstalledApplication &b) {
                  const int order = a.name.localeAwareCompare(b.name);
                  // Equal names are ordered by path, because std::sort alone would leave their
                  // order open.
                  return order != 0 ? order < 0 : a.path < b.path;
              });
    return applications;
}
