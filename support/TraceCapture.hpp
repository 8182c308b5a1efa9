#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Collects what debugTrace and direct writes send to standard error while the
// object lives; trace output is switched on for that time.
class TraceCapture {
public:
    TraceCapture()
    {
        setenv("QUILLMOOR_TRACE", "1", 1);
        testing::internal::CaptureStderr();
    }

    ~TraceCapture()
    {
        if (!finished)
            text();
    }

    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Ends the capture and returns everything written.
    std::string text()
    {
        finished = true;
        unsetenv("QUILLMOOR_TRACE");
        return testing::internal::GetCapturedStderr();
    }

private:
    bool finished = false;
};
