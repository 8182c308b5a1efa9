#pragma once

#include <string>

// What a Windows shortcut (.lnk) file starts: the program's Windows path, the
// working directory it starts in, its arguments and where its icon comes
// from, all in UTF-8. `read` is false when the file is not a shortcut or
// names no local program.
struct WindowsShortcut {
    bool read = false;
    std::string target;
    std::string workingDirectory;
    std::string arguments;
    std::string iconLocation;
};

WindowsShortcut readWindowsShortcut(const std::string& path);
