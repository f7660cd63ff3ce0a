#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One start when every dropped name acts: a program and the names it opens,
// or, with no program, one name started on its own.
struct ProgramStart
{
    std::string program;
    std::vector<std::string> names;
};

// The names grouped by the program each one finds: a program gets all of its
// names, in the order they came, in one start at the place of its first
// name. A name that finds no program is a start of its own.
std::vector<ProgramStart> GroupByProgram(const std::vector<std::string> &names,
                                         const std::function<std::string(const std::string &)> &programOf);

// How many bytes the arguments of one start may take: in all (each with its
// NUL and its pointer), and one argument alone (with its NUL).
struct ArgumentRoom
{
    std::size_t total = 0;
    std::size_t single = 0;
};

// The room the system leaves now: the argument limit less the environment a
// child gets and a margin, and the limit of one argument.
ArgumentRoom SystemArgumentRoom();

// The argument vectors that start the program on all of the names, in
// order, in as few starts as the room allows. A name too long to be an
// argument at all gets a start of its own, which will not start.
std::vector<std::vector<std::string>> SplitToFit(const std::string &program, const std::vector<std::string> &names,
                                                 const ArgumentRoom &room);
