// A sound library that stops answering, preloaded into the real game by the
// end-to-end tests (LD_PRELOAD): the call that QUILLMOOR_STUCK_AUDIO_CALL
// names never returns, as when a sound server or a helper process the
// library waits for never answers. "SDL_InitSubSystem" sticks the audio's
// opening, "Mix_CloseAudio" its closing; every other call reaches the library.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool stuck(const char* call)
{
    const char* chosen = std::getenv("QUILLMOOR_STUCK_AUDIO_CALL");
    return chosen != nullptr && std::strcmp(chosen, call) == 0;
}

[[noreturn]] void neverReturn()
{
    for (;;)
        pause();
}

// The library's own function of that name, behind this one.
template <typename Function>
Function library(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    if ((flags & SDL_INIT_AUDIO) != 0 && stuck("SDL_InitSubSystem"))
        neverReturn();
    return library<int (*)(Uint32)>("SDL_InitSubSystem")(flags);
}

extern "C" void Mix_CloseAudio()
{
    if (stuck("Mix_CloseAudio"))
        neverReturn();
    library<void (*)()>("Mix_CloseAudio")();
}
