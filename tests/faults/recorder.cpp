// A stand-in for every program pelmoru starts in the fault tests. It is a
// compiled program, not a script, so that a trace of pelmoru's execve calls
// shows no shell at all when things go right.
//
// With FAULTS_COUNT_FILE set it only appends one byte to that file (an
// O_APPEND write is atomic, so the file's size counts the starts).
// With FAULTS_RECORDS set it writes one folder there per start:
//   argv  every argument, argv[0] first, each followed by a NUL byte
//   cwd   the working directory as the kernel has it
//   pwd   PWD as given in the environment, or "<unset>"
// The folder is renamed into place whole, so a reader never sees half of it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

bool writeFile(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    return ::close(fd) == 0;
}

std::string workingDirectory()
{
    std::string buffer(8192, '\0');
    const ssize_t n = ::readlink("/proc/self/cwd", buffer.data(), buffer.size());
    return n < 0 ? std::string("<unknown>") : buffer.substr(0, std::size_t(n));
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *counter = std::getenv("FAULTS_COUNT_FILE"); counter != nullptr && *counter != '\0') {
        const int fd = ::open(counter, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return 1;
        const bool ok = ::write(fd, "x", 1) == 1;
        ::close(fd);
        return ok ? 0 : 1;
    }

    const char *records = std::getenv("FAULTS_RECORDS");
    if (records == nullptr || *records == '\0')
        return 0;

    std::string args;
    for (int i = 0; i < argc; ++i) {
        args += argv[i];
        args += '\0';
    }
    const char *pwd = std::getenv("PWD");

    const std::string pid = std::to_string(::getpid());
    const std::string partial = std::string(records) + "/.partial-" + pid;
    if (::mkdir(partial.c_str(), 0755) != 0)
        return 1;
    if (!writeFile(partial + "/argv", args) || !writeFile(partial + "/cwd", workingDirectory())
        || !writeFile(partial + "/pwd", pwd != nullptr ? pwd : "<unset>"))
        return 1;

    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char stamp[32];
    const int length = std::snprintf(stamp, sizeof stamp, "%lld%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
    const std::string final = std::string(records) + "/" + std::string(stamp, std::size_t(length)) + "-" + pid;
    return ::rename(partial.c_str(), final.c_str()) == 0 ? 0 : 1;
}
