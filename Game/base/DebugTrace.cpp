#include "base/DebugTrace.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

bool traceEnabled()
{
    const char* flag = std::getenv("QUILLMOOR_TRACE");
    return flag != nullptr && flag[0] != '\0';
}

} // namespace

void debugTrace(const std::string& text)
{
    if (!traceEnabled())
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
