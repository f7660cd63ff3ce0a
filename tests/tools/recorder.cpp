// A stand-in for every program pelmoru starts in the tests and the
// benchmarks: it writes down how it was started, and ends. It is a compiled
// program, not a script, so that a trace of pelmoru's execve calls shows no
// shell when things go right, and it reads CLOCK_MONOTONIC before anything
// else, so that a measurement sees little but the exec before its stamp.
//
// What it writes is chosen by the environment it is given; each one set is
// done, in this order:
//   RECORDER_COUNT_FILE  append one byte to this file (an O_APPEND write is
//                        atomic, so the file's size counts the starts); when
//                        set, nothing else is done
//   RECORDER_STAMPS      (any value) send "<CLOCK_MONOTONIC ns> <argv[1]>"
//                        as one datagram to stamps.sock in argv[1]'s folder
//   RECORDER_OUT         one file, made of records "key length\n" followed
//                        by length bytes and "\n", so that values holding any
//                        byte come back unchanged. Keys: "fd" (each open
//                        descriptor), "arg" (each argument in order), "exe",
//                        "cwd", "pwd" (each PWD entry of the environment),
//                        "pid", "sid", "sigblk" and "sigign" (the masks from
//                        /proc/self/status)
//   RECORDER_RECORDS     one folder in this folder per start, named
//                        "<CLOCK_REALTIME ns>-<pid>" (the name may hold any
//                        byte, a line break too), holding
//                          name      the file name the kernel ran
//                          argv      every argument, argv[0] first, each
//                                    followed by a NUL byte
//                          exec-argv the same with the path the kernel ran
//                                    in argv[0]'s place
//                          args.txt  argv, one a line with its length, for
//                                    people to read
//                          cwd       the working directory, as the kernel has it
//                          pwd       PWD as given in the environment, or
//                                    "<unset>" (env-pwd: the same)
// A file or folder is written aside and renamed into place whole, so that a
// reader never sees half of it.

#include <dirent.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

extern char **environ;

namespace {

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

const char *variable(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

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

std::string link(const char *path)
{
    std::string buffer(8192, '\0');
    const ssize_t n = ::readlink(path, buffer.data(), buffer.size());
    return n < 0 ? std::string() : buffer.substr(0, std::size_t(n));
}

// The path execve was given: the file found on PATH, or the one named.
std::string executedPath(const char *argv0)
{
    const auto name = reinterpret_cast<const char *>(::getauxval(AT_EXECFN));
    return name != nullptr ? name : argv0;
}

bool countStart(const char *counter)
{
    const int fd = ::open(counter, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return ok;
}

bool sendStamp(std::int64_t stamp, const char *name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const char *slash = std::strrchr(name, '/');
    const std::size_t folder = slash == nullptr ? 0 : std::size_t(slash - name);
    const int written = std::snprintf(address.sun_path, sizeof address.sun_path, "%.*s/stamps.sock", int(folder), name);
    if (written <= 0 || std::size_t(written) >= sizeof address.sun_path)
        return false;
    const std::string message = std::to_string(stamp) + " " + name;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool sent
        = ::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr *>(&address), sizeof address)
        == ssize_t(message.size());
    ::close(fd);
    return sent;
}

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
    const std::size_t begin = status.find_first_not_of(" \t", at + std::strlen(name) + 2);
    const std::size_t end = status.find('\n', begin);
    return status.substr(begin, end - begin);
}

// The descriptors open at start, before this program opens any of its own.
std::string openDescriptors()
{
    std::string out;
    if (DIR *fds = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(fds);
        while (const dirent *entry = ::readdir(fds)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                add(out, "fd", entry->d_name);
        }
        ::closedir(fds);
    }
    return out;
}

bool writeKeyedRecord(const char *target, std::string out, int argc, char **argv)
{
    for (int i = 0; i < argc; ++i)
        add(out, "arg", argv[i]);
    add(out, "exe", link("/proc/self/exe"));
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr)
        add(out, "cwd", buffer);
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PWD=", 4) == 0)
            add(out, "pwd", *entry + 4);
    }
    add(out, "pid", std::to_string(::getpid()));
    add(out, "sid", std::to_string(::getsid(0)));

    std::string status;
    if (FILE *file = std::fopen("/proc/self/status", "re")) {
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            status.append(buffer, n);
        std::fclose(file);
    }
    add(out, "sigblk", statusField(status, "SigBlk"));
    add(out, "sigign", statusField(status, "SigIgn"));

    const std::string partial = std::string(target) + ".partial";
    return writeFile(partial, out) && std::rename(partial.c_str(), target) == 0;
}

bool writeRecordFolder(const char *records, int argc, char **argv)
{
    const std::string executed = executedPath(argv[0]);
    const std::string name = executed.substr(executed.rfind('/') + 1);
    std::string args;
    std::string execArgs = executed + '\0';
    std::string readable;
    for (int i = 0; i < argc; ++i) {
        args.append(argv[i]).push_back('\0');
        if (i > 0)
            execArgs.append(argv[i]).push_back('\0');
        readable += "argv[" + std::to_string(i) + "] (" + std::to_string(std::strlen(argv[i])) + " bytes): " + argv[i]
            + "\n";
    }
    const char *pwd = std::getenv("PWD");
    const std::string givenPwd = pwd != nullptr ? pwd : "<unset>";

    const std::string pid = std::to_string(::getpid());
    const std::string partial = std::string(records) + "/.partial-" + pid;
    if (::mkdir(partial.c_str(), 0755) != 0)
        return false;
    const std::string cwd = link("/proc/self/cwd");
    if (!writeFile(partial + "/name", name) || !writeFile(partial + "/argv", args)
        || !writeFile(partial + "/exec-argv", execArgs) || !writeFile(partial + "/args.txt", readable)
        || !writeFile(partial + "/cwd", cwd.empty() ? "<unknown>" : cwd) || !writeFile(partial + "/pwd", givenPwd)
        || !writeFile(partial + "/env-pwd", givenPwd))
        return false;

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::string final = std::string(records) + "/" + std::to_string(nanoseconds(now)) + "-" + pid;
    return std::rename(partial.c_str(), final.c_str()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    timespec started{};
    ::clock_gettime(CLOCK_MONOTONIC, &started);
    const char *target = variable("RECORDER_OUT");
    // Before this program opens a descriptor of its own.
    const std::string descriptors = target != nullptr ? openDescriptors() : std::string();

    if (const char *counter = variable("RECORDER_COUNT_FILE"))
        return countStart(counter) ? 0 : 1;
    if (variable("RECORDER_STAMPS") != nullptr && (argc < 2 || !sendStamp(nanoseconds(started), argv[1])))
        return 3;
    if (target != nullptr && !writeKeyedRecord(target, descriptors, argc, argv))
        return 4;
    if (const char *records = variable("RECORDER_RECORDS");
        records != nullptr && !writeRecordFolder(records, argc, argv))
        return 5;
    return 0;
}
