#pragma once

#include "actions/droppage.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The command line: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]
struct CommandLine
{
    enum class Outcome { Run, Help, Version, Error };

    Outcome outcome = Outcome::Run;
    // The page the names are dropped on; none: the page showing.
    std::optional<DropPage> page;
    // --user-table: the table of the user's own folder, not the start
    // folder's.
    bool userTable = false;
    // The names are only held by the window, for a drag from it: nothing
    // acts on them and the page showing stays.
    bool hold = false;
    // The names as given, byte for byte.
    std::vector<std::string> names;
    // How many arguments, argv[0] first, come before the "--" that ends the
    // options: only these are the toolkit's to read.
    std::size_t toolkitArguments = 0;
    // The help text, the version line, or the error line with the usage.
    QString text;
};

// The one line of usage.
QString CommandLineUsage();

// Reads argv, argv[0] first. The toolkit's own options (-display, -platform,
// -style, ...) are taken and left to the application object.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments, const QString &version);

// The text/uri-list of the names, as a drop of them would carry. A name is a
// path, taken in callerDir when relative, or a file: URI. Throws UserError,
// naming the name, for one that names no existing local file: another
// scheme's URI, a remote file: URI, or a file that is not there.
std::string UriListFromNames(const std::vector<std::string> &names, const std::string &callerDir);

// The whole path of a name taken in callerDir, without "." parts or doubled
// slashes. A ".." steps back only within callerDir, which the system reports
// without links; after a part of the name it is kept, for the system to
// follow.
std::string AbsoluteName(const std::string &name, const std::string &callerDir);
