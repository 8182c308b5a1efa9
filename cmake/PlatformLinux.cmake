# The Linux build: Debian's libraries as installed, the sound through
# SDL2_mixer over ALSA, whose error messages the game routes away from the
# console.
set(quillmoor_platform_libraries SDL2_mixer::SDL2_mixer SDL2::SDL2 ALSA::ALSA)
# GLM is header-only; Debian ships it under /usr/include.
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)

set(quillmoor_platform_sources Game/base/PlatformLinux.cpp)
# Sources of the executable itself, beside the game's library: none here.
set(quillmoor_executable_sources "")
