#pragma once

#include <cstddef>
#include <string>

// Reads at most most bytes of the regular file at path into bytes: 0, the
// error of its open or read, or EACCES for anything that is no regular file.
// It never waits for a writer: a FIFO is opened without blocking and refused.
// A caller that must tell a file larger than its limit asks for one byte more.
int ReadRegularFile(const std::string &path, std::size_t most, std::string &bytes);
