// A client of the channel between pelmoru starts that speaks no start's
// part: it sends its standard input, as it is, to the socket given, and says
// what came back.
//
//   instanceclient SOCKET < MESSAGE
//
// Prints "answer: TEXT" and exits 0 when pelmoru answered, prints "closed"
// and exits 3 when pelmoru closed the connection without a word, and exits 4
// when it cannot connect. Waits at most 5 s for each step.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool ready(int fd, short events)
{
    pollfd entry{fd, events, 0};
    int got;
    while ((got = ::poll(&entry, 1, 5000)) < 0 && errno == EINTR) {
    }
    return got > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
        std::fprintf(stderr, "usage: instanceclient SOCKET < MESSAGE\n");
        return 2;
    }
    std::string message;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(0, buffer, sizeof buffer)) > 0)
        message.append(buffer, std::size_t(got));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        std::printf("cannot connect: %s\n", std::strerror(errno));
        return 4;
    }
    std::size_t sent = 0;
    while (sent < message.size() && ready(fd, POLLOUT)) {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += std::size_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    std::string answer;
    while (ready(fd, POLLIN) && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, std::size_t(got));
    ::close(fd);
    if (answer.empty()) {
        std::printf("closed\n");
        return 3;
    }
    std::printf("answer: %s", answer.c_str());
    return 0;
}
