# The Linux build: Debian's libraries as installed, the sound through
# SDL2_mixer over ALSA.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# ALSA only to route its error messages away from the console.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# GLM is header-only; Debian ships it under /usr/include.
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)

set(quillmoor_platform_sources Game/base/PlatformLinux.cpp)
set(quillmoor_platform_libraries PkgConfig::SDL2_MIXER PkgConfig::ALSA)
# Sources of the executable itself, beside the game's library: none here.
set(quillmoor_executable_sources "")
