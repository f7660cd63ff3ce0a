#pragma once

// The programs pelmoru starts besides the associated ones, in one place.
namespace StandIns {
inline constexpr char FileManager[] = "xdg-open";
inline constexpr char ClipboardViewer[] = "xclipboard";
inline constexpr char Terminal[] = "x-terminal-emulator";
inline constexpr char TerminalFallback[] = "xterm";
// Starts a desktop entry with the desktop's own code: "gio launch ENTRY NAME...".
inline constexpr char DesktopLauncher[] = "gio";
} // namespace StandIns
