// A stand-in for a started program: writes what it was started with to the
// file named by RECORDARGS_OUT, and exits.
//
// Each record is "key length\n" followed by length bytes and "\n", so that
// arguments holding any byte but NUL come back unchanged. Keys: "arg" (each
// argument in order), "exe", "cwd", "pwd" (each PWD entry of the
// environment), "pid", "sid", "fd" (each open descriptor), "sigblk" and
// "sigign" (the masks from /proc/self/status).

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern char **environ;

namespace {

void add(std::string &out, const char *key, std::string_view value)
{
    out += key;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out.append(value);
    out += '\n';
}

std::string statusField(const std::string &status, const char *name)
{
    const std::size_t at = status.find(std::string("\n") + name + ":");
    if (at == std::string::npos)
        return std::string();
    std::size_t begin = status.find_first_not_of(" \t", at + std::strlen(name) + 2);
    const std::size_t end = status.find('\n', begin);
    return status.substr(begin, end - begin);
}

} // namespace

int main(int argc, char **argv)
{
    std::string out;

    // Descriptors first, before this program opens any of its own.
    if (DIR *fds = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(fds);
        while (const dirent *entry = ::readdir(fds)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
                continue;
            add(out, "fd", entry->d_name);
        }
        ::closedir(fds);
    }

    for (int i = 0; i < argc; ++i)
        add(out, "arg", argv[i]);

    char buffer[4096];
    const ssize_t exeLength = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    add(out, "exe", std::string_view(buffer, exeLength > 0 ? std::size_t(exeLength) : 0));
    if (::getcwd(buffer, sizeof buffer) != nullptr)
        add(out, "cwd", buffer);
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PWD=", 4) == 0)
            add(out, "pwd", *entry + 4);
    }
    add(out, "pid", std::to_string(::getpid()));
    add(out, "sid", std::to_string(::getsid(0)));

    std::string status;
    if (FILE *file = std::fopen("/proc/self/status", "r")) {
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            status.append(buffer, n);
        std::fclose(file);
    }
    add(out, "sigblk", statusField(status, "SigBlk"));
    add(out, "sigign", statusField(status, "SigIgn"));

    // Written aside and renamed, so that the reader never sees half a record.
    const char *target = std::getenv("RECORDARGS_OUT");
    if (target == nullptr)
        return 2;
    const std::string partial = std::string(target) + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 3;
    std::size_t written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n <= 0)
            return 4;
        written += std::size_t(n);
    }
    if (::close(fd) != 0 || std::rename(partial.c_str(), target) != 0)
        return 5;
    return 0;
}
