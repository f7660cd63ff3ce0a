#include "settings/settingslines.h"

#include "settings/regularfile.h"
#include "settings/usererror.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

UserError cannotCreate(const std::string &path)
{
    return UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ %1 を作成できません").arg(displayText(path)));
}

UserError writeError()
{
    return UserError(QCoreApplication::translate("UserError", "ｽﾄﾘｰﾑへの書き込みｴﾗｰ"));
}

UserError tooLarge()
{
    return UserError(QCoreApplication::translate("UserError", "文字列の大きさが ﾒﾓ の制限を越えました"));
}

// A new file cannot take the old one's place when the folder the file is
// really in (behind any links) may not be written, when the folder is sticky
// and the file someone else's, or when the file has other hard links, which
// would go on holding the old text.
bool mustSaveInPlace(const std::string &path, const struct stat &st)
{
    if (st.st_nlink > 1)
        return true;
    std::error_code error;
    const std::string folder = std::filesystem::canonical(path, error).parent_path().string();
    if (error)
        return false;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return true;
    struct stat dir = {};
    return ::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && ::geteuid() != 0
        && st.st_uid != ::geteuid() && dir.st_uid != ::geteuid();
}

// Writes text over the file at path. Its room is reserved before the first
// byte is written: a disk too full for the text leaves the old file whole.
void saveInPlace(const std::string &path, const std::string &text)
{
    // Opened without waiting for a FIFO's reader, then held by the QFile,
    // which closes it on every way out.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    QFile file;
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw cannotCreate(path);
    }
    const qint64 size = qint64(text.size());
    if (size > 0 && ::posix_fallocate(fd, 0, off_t(size)) != 0) {
        // Whatever the reservation added past the old end goes again.
        if (size > st.st_size)
            file.resize(st.st_size);
        throw writeError();
    }
    if (file.write(text.data(), size) != size || !file.resize(size) || ::fsync(fd) != 0)
        throw writeError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw writeError();
}

// Gives the new file the old one's owner and group where the process may (a
// user may keep the group when they belong to it), then the old mode: a
// change of owner clears the set-id bits, which come back only with the old
// owner and group.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return;
    bool kept = true;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        kept = false;
        if (now.st_gid != old.st_gid)
            kept = ::fchown(fd, uid_t(-1), old.st_gid) == 0 && now.st_uid == old.st_uid;
    }
    [[maybe_unused]] const int modeSet = ::fchmod(fd, old.st_mode & (kept ? 07777 : 0777));
}

} // namespace

SettingsLines::SettingsLines(const SettingsLines &other)
{
    *this = other;
}

SettingsLines &SettingsLines::operator=(const SettingsLines &other)
{
    if (this != &other)
        SetText(other.Text());
    return *this;
}

SettingsLines::SettingsLines(SettingsLines &&other) noexcept
{
    *this = std::move(other);
}

SettingsLines &SettingsLines::operator=(SettingsLines &&other) noexcept
{
    // The pieces are views into the two stores, which keep their addresses
    // when they move. Each member is taken in one exchange, which leaves
    // other the empty list and a list moved onto itself as it was.
    m_loaded = std::exchange(other.m_loaded, nullptr);
    m_owned = std::exchange(other.m_owned, {});
    m_pieces = std::exchange(other.m_pieces, {std::string_view()});
    m_textBytes = std::exchange(other.m_textBytes, 0);
    return *this;
}

void SettingsLines::SetText(std::string_view raw)
{
    adopt(std::string(raw.substr(0, raw.find('\0'))));
}

void SettingsLines::adopt(std::string bytes)
{
    // Held where a move of the list leaves it: the pieces point into it.
    auto loaded = std::make_unique<const std::string>(std::move(bytes));
    std::string_view raw(*loaded);
    raw = raw.substr(0, raw.find('\0'));

    const char *const begin = raw.data();
    const char *const end = begin + raw.size();
    std::vector<std::string_view> pieces;
    // One piece a line feed, and one more.
    pieces.reserve(std::size_t(std::count(begin, end, '\n')) + 1);

    // Every CR LF, lone CR and lone LF is one break, and counts as two bytes
    // of the text. A line ends at the next LF, or before at a CR.
    std::size_t textBytes = 0;
    const char *start = begin;
    const char *lf = nullptr; // the next LF from start on, or end
    while (start != end) {
        if (lf == nullptr || lf < start) {
            lf = static_cast<const char *>(std::memchr(start, '\n', std::size_t(end - start)));
            lf = lf != nullptr ? lf : end;
        }
        const char *cr = static_cast<const char *>(std::memchr(start, '\r', std::size_t(lf - start)));
        const char *brk = cr != nullptr ? cr : lf;
        if (brk == end)
            break;
        pieces.emplace_back(start, std::size_t(brk - start));
        textBytes += std::size_t(brk - start) + 2;
        start = brk + (brk == cr && lf != end && brk + 1 == lf ? 2 : 1);
    }
    pieces.emplace_back(start, std::size_t(end - start));
    textBytes += std::size_t(end - start);
    if (textBytes > MaxTextBytes)
        throw tooLarge();

    m_loaded = std::move(loaded);
    m_owned.clear();
    m_pieces = std::move(pieces);
    m_textBytes = textBytes;
}

std::string SettingsLines::Text() const
{
    std::string text;
    text.reserve(m_textBytes);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += m_pieces[i];
    }
    return text;
}

void SettingsLines::LoadFromFile(const std::string &path)
{
    // The text ends at the first NUL, and the normalised text is never
    // shorter than the bytes before it: reading one byte past the limit is
    // enough to tell a file that is too large.
    std::string read;
    if (ReadRegularFile(path, MaxTextBytes + 1, read) != 0)
        throw CannotOpenError(path);
    try {
        adopt(std::move(read));
    } catch (const UserError &) {
        // Within the limit on disk, past it once its line breaks are CR LF. A
        // file found too large is not one that an edit would make so.
        throw UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ %1 は 16 MiB を越えているので読めません")
                            .arg(displayText(path)));
    }
}

void SettingsLines::SaveToFile(const std::string &path) const
{
    struct stat old = {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // Only a plain file is ever written: not a FIFO, a device or a folder.
    // An existing file without any write permission is the user's way of
    // protecting it, and is never replaced, not even by root.
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        throw cannotCreate(path);
    const std::string text = Text();
    if (exists && mustSaveInPlace(path, old)) {
        saveInPlace(path, text);
        return;
    }
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreate(path);
    if (exists)
        keepOwnerAndMode(file.handle(), old);
    // QSaveFile can report success after a short write on a full disk: check
    // every step, and give up the temporary file so the old one stays whole.
    const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush()
        && file.error() == QFileDevice::NoError;
    // A cancelled file commits nothing, and its commit fails.
    if (!written)
        file.cancelWriting();
    if (!file.commit())
        throw writeError();
}

int SettingsLines::Count() const
{
    const int pieces = int(m_pieces.size());
    return m_pieces.back().empty() ? pieces - 1 : pieces;
}

std::string_view SettingsLines::Get(int i) const
{
    if (i < 0 || std::size_t(i) >= m_pieces.size())
        return std::string_view();
    return m_pieces[std::size_t(i)];
}

// What is saved must load again.
bool SettingsLines::Fits(std::size_t removed, std::size_t added) const
{
    return added <= MaxTextBytes - (m_textBytes - std::min(removed, m_textBytes));
}

void SettingsLines::CheckGrowth(std::size_t removed, std::size_t added) const
{
    if (!Fits(removed, added))
        throw tooLarge();
}

void SettingsLines::Put(int i, std::string_view s)
{
    if (i < 0 || std::size_t(i) >= m_pieces.size())
        return;
    std::string_view &piece = m_pieces[std::size_t(i)];
    CheckGrowth(piece.size(), s.size());
    const std::size_t bytes = m_textBytes - piece.size() + s.size();
    piece = m_owned.emplace_back(s);
    m_textBytes = bytes;
}

void SettingsLines::Insert(int i, std::string_view s)
{
    Insert(i, {s});
}

void SettingsLines::Insert(int i, std::initializer_list<std::string_view> lines)
{
    if (i < 0 || std::size_t(i) >= m_pieces.size())
        return;
    // Each line comes with its break.
    std::size_t added = 0;
    for (std::string_view s : lines) {
        if (s.size() > MaxTextBytes)
            throw tooLarge();
        added += s.size() + 2;
    }
    CheckGrowth(0, added);
    std::vector<std::string_view> owned;
    owned.reserve(lines.size());
    for (std::string_view s : lines)
        owned.push_back(m_owned.emplace_back(s));
    m_pieces.insert(m_pieces.begin() + i, owned.begin(), owned.end());
    m_textBytes += added;
}

void SettingsLines::Delete(const std::vector<int> &places)
{
    std::size_t kept = 0;
    std::size_t keptBytes = 0;
    auto next = places.begin();
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        while (next != places.end() && (*next < 0 || std::size_t(*next) < i))
            ++next;
        if (next != places.end() && std::size_t(*next) == i)
            continue;
        keptBytes += m_pieces[i].size();
        m_pieces[kept++] = m_pieces[i];
    }
    m_pieces.resize(kept);
    // The empty text is one empty piece.
    if (m_pieces.empty())
        m_pieces.emplace_back();
    // A break stands before every piece but the first.
    m_textBytes = keptBytes + 2 * (m_pieces.size() - 1);
}
