#pragma once

#include <string>

// Diagnostic texts (load progress, fatal start-up reasons) go here. By default
// they are discarded so the console stays quiet; setting QUILLMOOR_TRACE to a
// non-empty value writes each text as one line to standard error.
void debugTrace(const std::string& text);

// The reason a start failed: one line on standard error whether the trace is
// on or not. With the trace on it is the trace's own line, written once.
void traceAndSay(const std::string& text);

// What was wrong with a file that a load of the start could not use, kept for
// the line that says why the start failed ("./Quillmoor/Content/... is
// missing"). A note about another file replaces the one kept; a second note
// about the same file keeps the first, which names the cause nearest to the
// file (the manifest's verdict, say, before the model library's error).
void noteFileFault(const std::string& loadedPath, const std::string& cause);
// The cause kept; empty when no load has failed.
std::string lastFileFault();
// "<path> is missing" or "<path> is damaged", as the file is there or not.
std::string missingOrDamaged(const std::string& path);
