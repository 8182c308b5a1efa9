#pragma once

#include <filesystem>
#include <string>

// Every byte of a file as it is on disk, line ends untouched; empty when the
// file cannot be read.
std::string readWholeFile(const std::filesystem::path& path);
