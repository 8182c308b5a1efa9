#include "app/Config.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

bool startsWith(const std::string& line, const char* key)
{
    return line.compare(0, std::char_traits<char>::length(key), key) == 0;
}

// The text between the first "=" and the first ";". Without "=" the value
// starts at the beginning of the line; without ";" (or with the ";" before
// the "=") it runs to the end. The unsigned arithmetic is deliberate: it gives
// exactly those rules for every combination of missing characters.
std::string valueOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    const std::size_t semicolon = line.find(';');
    const std::size_t start = equals + 1; // npos + 1 wraps to 0
    if (semicolon == std::string::npos || (equals != std::string::npos && semicolon < equals))
        return line.substr(start);
    return line.substr(start, semicolon - start);
}

// Reads a number as atoi does (leading white space, a sign, the digits up to
// the first other character; none give 0), except that a value beyond the
// range of int stops at its nearest end instead of overflowing.
int numberOf(const std::string& value)
{
    const long number = std::strtol(value.c_str(), nullptr, 10);
    return int(std::clamp<long>(number, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max()));
}

} // namespace

void applyConfigLine(Config& config, std::string line)
{
    // Each matching key replaces the line by its value before the next key is
    // tested, so only the first key of a line takes effect.
    if (startsWith(line, "width")) {
        line = valueOf(line);
        config.width = numberOf(line);
    }
    if (startsWith(line, "height")) {
        line = valueOf(line);
        config.height = numberOf(line);
    }
    if (startsWith(line, "windowed")) {
        line = valueOf(line);
        if (line == "false")
            config.windowed = false;
    }
}

Config parseConfig(const std::string& text)
{
    Config config;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        applyConfigLine(config, line);
    return config;
}

Config readConfigFile()
{
    std::ifstream file("config.txt");
    if (!file.good()) {
        std::cout << "Couldnt find config.txt \nLoading standard settings." << std::endl;
        return Config();
    }
    std::stringstream text;
    text << file.rdbuf();
    return parseConfig(text.str());
}
