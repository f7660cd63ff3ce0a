// The program associated with the dropped files in the drop measurements:
// it reads CLOCK_MONOTONIC as the first thing it does, sends the time and
// its first argument (the dropped name) as one datagram to stamps.sock in
// the dropped file's folder, and exits. It is linked statically where the
// build allows, so that little but the exec itself comes before the clock.

#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc < 2)
        return 2;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const char *name = argv[1];
    const char *slash = std::strrchr(name, '/');
    const std::size_t folder = slash == nullptr ? 0 : std::size_t(slash - name);
    const int written = std::snprintf(address.sun_path, sizeof address.sun_path, "%.*s/stamps.sock", int(folder), name);
    if (written <= 0 || std::size_t(written) >= sizeof address.sun_path)
        return 3;

    char message[4096];
    const int length = std::snprintf(message, sizeof message, "%lld %s",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, name);
    if (length <= 0 || std::size_t(length) >= sizeof message)
        return 3;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 4;
    const bool sent = ::sendto(fd, message, std::size_t(length), 0, reinterpret_cast<const sockaddr *>(&address),
                               sizeof address)
        == length;
    ::close(fd);
    return sent ? 0 : 5;
}
