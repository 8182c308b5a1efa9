/*
 * Writes diagnostic lines to standard error and keeps one file fault for the start-up message.
 * Both trace functions end in writeLine; debugTrace alone asks the environment first, anew on each
 * call. The fault is a single static record whose mutex guards noting and reading.
 */
#include "base/DebugTrace.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

bool traceEnabled()
{
    const char* flag = std::getenv("QUILLMOOR_TRACE");
    return flag != nullptr && flag[0] != '\0';
}

void writeLine(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

struct FileFault {
    std::mutex mutex;
    std::string loadedPath;
    std::string cause;
};

FileFault& fileFault()
{
    static FileFault fault;
    return fault;
}

} // namespace

void debugTrace(const std::string& text)
{
    if (traceEnabled())
        writeLine(text);
}

void traceAndSay(const std::string& text)
{
    writeLine(text);
}

void noteFileFault(const std::string& loadedPath, const std::string& cause)
{
    FileFault& fault = fileFault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    // Only the last path is compared: after faults for A, then B, a new one for A is stored again.
    if (loadedPath == fault.loadedPath)
        return;
    fault.loadedPath = loadedPath;
    fault.cause = cause;
}

std::string lastFileFault()
{
    FileFault& fault = fileFault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    return fault.cause;
}

std::string missingOrDamaged(const std::string& path)
{
    // With an error code exists does not throw; a failed query counts as missing.
    std::error_code error;
    return path + (std::filesystem::exists(path, error) ? " is damaged" : " is missing");
}
