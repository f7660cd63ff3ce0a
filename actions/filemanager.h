#pragma once

#include <functional>
#include <string>

// Asks the file manager that owns org.freedesktop.FileManager1 on the session
// bus to show folder, without starting one that is not running. then(shown)
// runs once on this thread: at once when there is no session bus or no event
// loop to hear the answer, otherwise when the answer comes, or with false
// when none came within FileManagerPatience milliseconds. The window never
// waits for the file manager.
void AskFileManager(const std::string &folder, std::function<void(bool shown)> then);

inline constexpr int FileManagerPatience = 1000;
