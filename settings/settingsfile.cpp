/*
 * Finds the settings file, loads it whole or by its first three lines, and takes the identity that
 * tells whether it changed between two reads. LoadSettingsHead tries the short read and hands
 * every case it can't serve to LoadSettings, which alone separates a first run from an error.
 * After a false result the caller compares IdentityOf with the recorded identity before it trusts
 * a second read.
 */
#include "settings/settingsfile.h"

#include "settings/associations.h"
#include "settings/settingslines.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string CurrentStartDir()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // A working folder that was removed has no name: stay relative to
        // it rather than fall back to the root.
        if (errno != ERANGE)
            return std::string(".");
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string SettingsPathFor(const std::string &startDir)
{
    return startDir + "/" + SettingsFileName;
}

void LoadSettings(SettingsLines &lines, const std::string &path)
{
    struct stat st = {};
    // lstat doesn't follow links, so a dangling link counts as existing: LoadFromFile then throws,
    // where stat would have made it a first run.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        lines.SetText(std::string("nomal\r\n177\r\n322\r\n").append(DataEnd).append("\r\n"));
        return;
    }
    lines.LoadFromFile(path);
}

namespace {

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity identity;
    identity.device = std::uint64_t(st.st_dev);
    identity.inode = std::uint64_t(st.st_ino);
    identity.size = st.st_size;
    identity.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    // The change time also moves when a writer puts the old modification time back.
    identity.changedNs = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return identity;
}

// The bytes of the first three lines, up to and with the third line break;
// empty when the first `limit` bytes of the file do not hold them.
std::string readHead(int fd, std::size_t limit)
{
    std::string head(limit, '\0');
    std::size_t size = 0;
    while (size < limit) {
        const ssize_t got = ::read(fd, head.data() + size, limit - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += std::size_t(got);
    }
    const std::string_view bytes(head.data(), size);
    int breaks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // SetText would cut the text here, leaving fewer than three breaks, so the whole load
        // takes over.
        if (c == '\0')
            return std::string();
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (++breaks == 3) {
            // Keeps the break itself: "nomal\r\n177\r\n322\r\n" ends at i = 16 and gives 17 bytes.
            // A CR LF split by the limit leaves a lone CR, which SetText still counts as one
            // break.
            head.resize(i + 1);
            return head;
        }
    }
    return std::string();
}

} // namespace

FileIdentity IdentityOf(const std::string &path)
{
    struct stat st = {};
    // A failure gives size -1, which equals no real file's identity.
    if (::stat(path.c_str(), &st) != 0)
        return FileIdentity();
    return identityOf(st);
}

bool LoadSettingsHead(SettingsLines &lines, const std::string &path, FileIdentity *headFrom)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        LoadSettings(lines, path);
        return true;
    }
    struct stat st = {};
    std::string head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > SettingsHeadLimit
        && std::size_t(st.st_size) <= SettingsLines::MaxTextBytes) {
        head = readHead(fd, 4096);
        // Taken from the open descriptor before the read, so a later write or a replaced path
        // shows as a difference.
        if (headFrom != nullptr)
            *headFrom = identityOf(st);
    }
    ::close(fd);
    if (head.empty()) {
        LoadSettings(lines, path);
        return true;
    }
    lines.SetText(head);
    return false;
}
