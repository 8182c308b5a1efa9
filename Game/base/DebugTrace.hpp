#pragma once

#include <string>

// Diagnostic texts (load progress, fatal start-up reasons) go here. By default
// they are discarded so the console stays quiet; setting QUILLMOOR_TRACE to a
// non-empty value writes each text as one line to standard error.
void debugTrace(const std::string& text);
