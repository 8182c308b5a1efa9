#pragma once

#include <string>

// Start-up settings read from "config.txt" in the working directory.
struct Config {
    int width = 1280;  // pixels
    int height = 720;  // pixels
    bool windowed = true;
};

// Applies one line of the configuration file. A key counts only at the very
// start of the line; its value runs from the first "=" to the first ";".
// Numbers read as atoi reads them, but one beyond the range of int becomes
// the nearest end of that range.
void applyConfigLine(Config& config, std::string line);

// Applies every line of a configuration text in order, so later lines win.
Config parseConfig(const std::string& text);

// Reads "config.txt" from the working directory. When it cannot be opened the
// defaults are kept and the player is told so on standard output.
Config readConfigFile();
