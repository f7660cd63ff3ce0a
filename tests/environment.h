#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Sets an environment variable (or unsets it, given no value) for the life
// of the guard, and puts back what was there.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const std::optional<std::string> &value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~EnvironmentGuard() { set(m_old); }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    void set(const std::optional<std::string> &value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    const char *m_name;
    std::optional<std::string> m_old;
};

// A PATH of the test's own: a folder holding an executable of each name
// given and nothing else, so that what else the machine has installed (a
// terminal, a file manager) changes nothing the test sees. The desktop's
// name, the user's terminal and the Wayland display are unset for its life.
class OwnPrograms
{
public:
    explicit OwnPrograms(std::initializer_list<const char *> names)
        : m_folder(makeFolder(std::vector<std::string>(names.begin(), names.end())))
        , m_path("PATH", m_folder)
    {
    }
    explicit OwnPrograms(const std::vector<std::string> &names)
        : m_folder(makeFolder(names))
        , m_path("PATH", m_folder)
    {
    }
    ~OwnPrograms() { std::filesystem::remove_all(m_folder); }
    OwnPrograms(const OwnPrograms &) = delete;
    OwnPrograms &operator=(const OwnPrograms &) = delete;

    const std::string &folder() const { return m_folder; }

private:
    static std::string makeFolder(const std::vector<std::string> &names)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "pelmoru-path.XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for the test's PATH");
        for (const std::string &name : names) {
            const std::string program = folder + "/" + name;
            if (std::FILE *file = std::fopen(program.c_str(), "w")) {
                std::fputs("#!/bin/sh\nexit 0\n", file);
                std::fclose(file);
            }
            ::chmod(program.c_str(), 0755);
        }
        return folder;
    }

    std::string m_folder;
    EnvironmentGuard m_path;
    EnvironmentGuard m_desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    EnvironmentGuard m_terminal{"TERMINAL", std::nullopt};
    EnvironmentGuard m_wayland{"WAYLAND_DISPLAY", std::nullopt};
};
