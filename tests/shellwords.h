#pragma once

// What a real /bin/sh makes of a text of shell words: it runs
// printf '%s\0' WORDS and gives back each word it got.

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// The words, or nothing when the shell did not run or did not end well.
inline std::optional<std::vector<std::string>> wordsOfShell(const std::string &words)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string script = "printf '%s\\0' " + words;
    std::string shell = "/bin/sh";
    std::string option = "-c";
    char *argv[] = {shell.data(), option.data(), script.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    while (spawned == 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, std::size_t(n));
    }
    ::close(out[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        result.push_back(output.substr(start, end - start));
    return result;
}
