#pragma once

#include <string>

// What a Windows shortcut (.lnk) file starts: the program's Windows path and
// the working directory it starts in. `read` is false when the file is not
// a shortcut or names no local program.
struct WindowsShortcut {
    bool read = false;
    std::string target;
    std::string workingDirectory;
};

WindowsShortcut readWindowsShortcut(const std::string& path);
