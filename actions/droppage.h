#pragma once

// What a drop does depends on the page showing and, on the EXE page, on
// whether the settings panel is open. The window reports both at each drop.
enum class DropPage { Exe, Clip, Dos };
