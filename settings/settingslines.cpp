#include "settings/settingslines.h"

#include "settings/usererror.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fileName(const std::string &path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

UserError cannotOpen(const std::string &path)
{
    return UserError(QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(displayText(path)));
}

UserError cannotCreate(const std::string &path)
{
    return UserError(QStringLiteral("ﾌｧｲﾙ %1 を作成できません").arg(displayText(path)));
}

UserError writeError()
{
    return UserError(QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"));
}

UserError tooLarge()
{
    return UserError(QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました"));
}

// An existing file without any write permission is the user's way of
// protecting it, and is never replaced, not even by root.
bool isReadOnlyFile(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace

std::uint64_t SettingsLines::nextRevision()
{
    static std::atomic<std::uint64_t> revisions{0};
    return ++revisions;
}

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

void SettingsLines::SetText(std::string_view raw)
{
    raw = raw.substr(0, raw.find('\0'));
    auto bytes = std::make_unique<char[]>(raw.size());
    std::copy(raw.begin(), raw.end(), bytes.get());
    adopt(std::move(bytes), raw.size());
}

void SettingsLines::adopt(std::unique_ptr<char[]> bytes, std::size_t size)
{
    std::string_view raw(bytes.get(), size);
    raw = raw.substr(0, raw.find('\0'));

    std::size_t breaks = 0;
    for (char c : raw)
        breaks += c == '\r' || c == '\n';
    std::vector<std::string_view> pieces;
    pieces.reserve(breaks + 1);

    // Every CR LF, lone CR and lone LF is one break, and counts as two bytes
    // of the text.
    std::size_t textBytes = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\r' && c != '\n')
            continue;
        pieces.push_back(raw.substr(start, i - start));
        textBytes += i - start + 2;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    pieces.push_back(raw.substr(start));
    textBytes += raw.size() - start;
    if (textBytes > MaxTextBytes)
        throw tooLarge();

    m_loaded = std::move(bytes);
    m_owned.clear();
    m_pieces = std::move(pieces);
    changed();
}

std::string_view SettingsLines::own(std::string_view s)
{
    return m_owned.emplace_back(s);
}

std::string SettingsLines::Text() const
{
    std::size_t size = 2 * (m_pieces.size() - 1);
    for (std::string_view piece : m_pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += m_pieces[i];
    }
    return text;
}

void SettingsLines::LoadFromFile(const std::string &path)
{
    QFile file(fileName(path));
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(path);
    // The text ends at the first NUL, and the normalised text is never
    // shorter than the bytes before it: reading one byte past the limit is
    // enough to tell a file that is too large.
    const std::size_t most = MaxTextBytes + 1;
    std::size_t capacity = std::min<std::size_t>(std::size_t(std::max<qint64>(file.size(), 0)) + 1, most);
    auto bytes = std::make_unique<char[]>(capacity);
    std::size_t size = 0;
    while (size < most) {
        if (size == capacity) {
            // The file grew, or its size was not known: make room.
            const std::size_t larger = std::min(capacity * 2, most);
            auto grown = std::make_unique<char[]>(larger);
            std::copy(bytes.get(), bytes.get() + size, grown.get());
            bytes = std::move(grown);
            capacity = larger;
        }
        const qint64 got = file.read(bytes.get() + size, qint64(capacity - size));
        if (got < 0)
            throw cannotOpen(path);
        if (got == 0)
            break;
        size += std::size_t(got);
    }
    adopt(std::move(bytes), size);
}

void SettingsLines::SaveToFile(const std::string &path) const
{
    if (isReadOnlyFile(path))
        throw cannotCreate(path);
    QSaveFile file(fileName(path));
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreate(path);
    const std::string text = Text();
    // QSaveFile can report success after a short write on a full disk: check
    // every step, and give up the temporary file so the old one stays whole.
    const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size())
        && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        file.commit();
        throw writeError();
    }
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

void SettingsLines::Put(int i, std::string_view s)
{
    if (i < 0 || std::size_t(i) >= m_pieces.size())
        return;
    m_pieces[std::size_t(i)] = own(s);
    changed();
}

void SettingsLines::Insert(int i, std::string_view s)
{
    if (i < 0 || std::size_t(i) >= m_pieces.size())
        return;
    m_pieces.insert(m_pieces.begin() + i, own(s));
    changed();
}

void SettingsLines::Delete(const std::vector<int> &places)
{
    std::size_t kept = 0;
    auto next = places.begin();
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        while (next != places.end() && (*next < 0 || std::size_t(*next) < i))
            ++next;
        if (next != places.end() && std::size_t(*next) == i)
            continue;
        m_pieces[kept++] = m_pieces[i];
    }
    if (kept == m_pieces.size())
        return;
    m_pieces.resize(kept);
    // The empty text is one empty piece.
    if (m_pieces.empty())
        m_pieces.emplace_back();
    changed();
}
