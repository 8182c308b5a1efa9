# The Windows build, cross-compiled on Debian by scripts/windows: every
# library static from the prefix it built, and one quillmoor.exe that needs
# no DLL beyond Windows' own.
set(GLEW_USE_STATIC_LIBS ON)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# GLM is header-only and the same on every platform: Debian's headers, seen
# through a folder of their own so that none of Debian's C library headers
# come with them.
find_path(debian_glm_parent glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(GLM_INCLUDE_DIR ${CMAKE_BINARY_DIR}/glm-include)
file(MAKE_DIRECTORY ${GLM_INCLUDE_DIR})
file(CREATE_LINK ${debian_glm_parent}/glm ${GLM_INCLUDE_DIR}/glm SYMBOLIC)

set(quillmoor_platform_sources Game/base/PlatformWindows.cpp)
set(quillmoor_platform_libraries SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
# The game starts from its own main; SDL is only the sound's way out.
add_compile_definitions(SDL_MAIN_HANDLED)
# The C++ runtime and the threads library inside the executable, too.
add_link_options(-static)
# The model library's exported target names zlib and minizip by their bare
# library names; they are found in the prefix.
link_directories(${QUILLMOOR_WINDOWS_PREFIX}/lib)
