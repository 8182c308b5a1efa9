#include "base/Platform.hpp"

#include "base/DebugTrace.hpp"

#include <alsa/asoundlib.h>
#include <malloc.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Written only by the handler; a signal handler may do nothing but set such a flag.
volatile std::sig_atomic_t quitSignal = 0;

void noteQuitSignal(int signalNumber)
{
    quitSignal = signalNumber;
}

void traceAlsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    debugTrace(std::string("ALSA ") + file + ":" + std::to_string(line) + " " + function + ": " + message +
               (error != 0 ? " (" + std::to_string(error) + ")" : ""));
}

} // namespace

void prepareProcess()
{
    // One allocator arena for every thread: the pictures decoded and the
    // models imported on the read-ahead thread are freed by the main thread,
    // and in a second arena their memory would stay with the process instead
    // of serving the next.
    mallopt(M_ARENA_MAX, 1);
    // A reader of the console lines that goes away (`quillmoor | head -n 1`),
    // or a socket that a library writes to closing under it, must not end
    // the game: such a write fails with EPIPE instead, which the console
    // lines and the trace let pass and the libraries handle as any error.
    std::signal(SIGPIPE, SIG_IGN);
}

void catchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the default action is back for the next signal.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quitSignalled()
{
    return quitSignal != 0;
}

void traceSystemSoundMessages()
{
    snd_lib_error_set_handler(traceAlsaError);
}

void showStartFailure(const std::string& /*reason*/)
{
}
