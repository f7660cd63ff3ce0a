/*
 * Opens the path without blocking, judges the open descriptor rather than the name, and reads up
 * to the limit, handing errors back as errno values.
 */
#include "settings/regularfile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ReadRegularFile(const std::string &path, std::size_t most, std::string &bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st = {};
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EACCES;
    if (error == 0) {
        // Room for the size the file has now, and one byte to see it grew.
        bytes.resize(std::min<std::size_t>(std::size_t(std::max<off_t>(st.st_size, 0)) + 1, most));
        std::size_t size = 0;
        while (size < most) {
            // A full buffer doubles, to 4096 bytes at least and the limit at most: a file
            // reporting size 0 starts with 1 byte, then gets 4096, then 8192.
            if (size == bytes.size())
                bytes.resize(std::min(std::max<std::size_t>(bytes.size() * 2, 4096), most));
            const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got < 0 ? errno : 0;
                break;
            }
            size += std::size_t(got);
        }
        // After a failed read, bytes keeps what came before the error.
        bytes.resize(size);
    }
    ::close(fd);
    return error;
}
