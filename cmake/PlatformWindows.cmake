# The Windows build, cross-compiled on Debian by scripts/windows: every
# library static from the prefix it built, pictures decoded by libpng, and
# one quillmoor.exe that needs no DLL beyond Windows' own.
set(GLEW_USE_STATIC_LIBS ON)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# GLM is header-only and the same on every platform: Debian's headers.
find_path(GLM_INCLUDE_DIR glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(quillmoor_platform_sources
  Game/app/PlatformWindows.cpp
  Game/render/PictureFilesPng.cpp)
set(quillmoor_platform_include_directories "")
set(quillmoor_platform_libraries SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
# The game starts from its own main; SDL is only the sound's way out.
add_compile_definitions(SDL_MAIN_HANDLED)
# The C++ runtime and the threads library inside the executable, too.
add_link_options(-static)
