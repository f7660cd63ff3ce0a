#include "actions/desktopentries.h"

#include "actions/programlookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value with its escapes (\s \n \t \r \\) resolved, on one line.
QString unescaped(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            c = next == QLatin1Char('\\') ? next : next == QLatin1Char('s') ? QLatin1Char(' ') : next;
            if (next == QLatin1Char('n') || next == QLatin1Char('t') || next == QLatin1Char('r'))
                c = QLatin1Char(' ');
        }
        // A name is shown on one line, whatever it holds.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
        text += c;
    }
    return text.trimmed();
}

bool isTrue(const QString &value)
{
    return value == QLatin1String("true");
}

// The icon as it may be looked up while the list paints: a picture file
// only when it is a regular file of a plausible size (a FIFO would hold the
// window in open() for good), a theme name only without a path in it.
QString shownIcon(const QString &icon)
{
    if (icon.startsWith(QLatin1Char('/'))) {
        struct stat st = {};
        const QByteArray local = QFile::encodeName(icon);
        return ::stat(local.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MostIconBytes ? icon
                                                                                                         : QString();
    }
    return icon.contains(QLatin1Char('/')) ? QString() : icon;
}

} // namespace

std::optional<InstalledApplication> ReadDesktopEntry(const QString &path, const QString &language)
{
    // Only a regular file is read: a FIFO named like an entry would never
    // end its read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MostDesktopEntryBytes
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(MostDesktopEntryBytes + 1);
    if (bytes.size() > MostDesktopEntryBytes)
        return std::nullopt;

    // The locale's keys, most particular first: Name[ja_JP], Name[ja].
    const QString country = language.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString lang = country.section(QLatin1Char('_'), 0, 0);
    const QString countryKey = QStringLiteral("Name[%1]").arg(country);
    const QString langKey = QStringLiteral("Name[%1]").arg(lang);

    QString type, name, countryName, langName, icon, tryExec;
    bool noDisplay = false, hidden = false;
    bool inGroup = false, seenGroup = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The first group is the entry's; whatever follows belongs to others.
            if (seenGroup)
                break;
            if (line != QLatin1String("[Desktop Entry]"))
                return std::nullopt;
            inGroup = seenGroup = true;
            continue;
        }
        if (!inGroup)
            return std::nullopt;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QStringView value = QStringView(line).mid(equals + 1).trimmed();
        if (key == QLatin1String("Type"))
            type = value.toString();
        else if (key == QLatin1String("Name"))
            name = unescaped(value);
        else if (!country.isEmpty() && key == countryKey)
            countryName = unescaped(value);
        else if (!lang.isEmpty() && key == langKey)
            langName = unescaped(value);
        else if (key == QLatin1String("Icon"))
            icon = unescaped(value);
        else if (key == QLatin1String("TryExec"))
            tryExec = unescaped(value);
        else if (key == QLatin1String("NoDisplay"))
            noDisplay = isTrue(value.toString());
        else if (key == QLatin1String("Hidden"))
            hidden = isTrue(value.toString());
    }
    if (type != QLatin1String("Application") || hidden || noDisplay)
        return std::nullopt;
    const QString shown = !countryName.isEmpty() ? countryName : !langName.isEmpty() ? langName : name;
    if (shown.isEmpty())
        return std::nullopt;
    if (!tryExec.isEmpty() && FindOnPath(QFile::encodeName(tryExec).toStdString()).empty())
        return std::nullopt;
    return InstalledApplication{shown, shownIcon(icon), path, QString()};
}

QStringList ApplicationFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{home + QStringLiteral("/applications")};
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A relative folder would depend on where pelmoru was started.
        if (QDir::isAbsolutePath(dir) && !folders.contains(dir + QStringLiteral("/applications")))
            folders << dir + QStringLiteral("/applications");
    }
    return folders;
}

std::vector<InstalledApplication> InstalledApplications(const QString &language)
{
    std::vector<InstalledApplication> applications;
    QSet<QString> seen;
    int read = 0;
    for (const QString &folder : ApplicationFolders()) {
        const QDir base(folder);
        // Links to folders are not followed: a loop of them would never end.
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && read < MostDesktopEntries) {
            const QString path = it.next();
            QString id = base.relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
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
                  return order != 0 ? order < 0 : a.path < b.path;
              });
    return applications;
}
