// Laptops with two graphics chips run a program on the slow built-in one
// unless its executable exports these; NVIDIA's and AMD's drivers read them
// when the program starts. This file is a source of the executable itself,
// not of the game's library, so the linker keeps it.
#include <windows.h>

extern "C" {
__declspec(dllexport) DWORD NvOptimusEnablement = 1;
__declspec(dllexport) int AmdPowerXpressRequestHighPerformance = 1;
}
