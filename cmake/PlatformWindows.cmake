# The Windows build, cross-compiled on Debian by scripts/windows: every
# library static from the prefix it built, and one quillmoor.exe that needs
# no DLL beyond Windows' own. CMake's GLEW module looks for the static
# library when the list of libraries is found after this file.
set(GLEW_USE_STATIC_LIBS ON)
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

# quillmoor.exe is a Windows program with a window and no console of its
# own; it carries its icon, version information and manifest as resources,
# and the exports that hybrid-graphics laptops read, in a file of the
# executable itself so that the linker cannot drop it.
set(CMAKE_WIN32_EXECUTABLE ON)
enable_language(RC)
# The icon holds every size packaging/icons has, 16 to 256 pixels, each drawn
# at its size; the two large ones as PNG, as Windows stores large icons.
set(quillmoor_icon_arguments "")
set(quillmoor_icon_pictures "")
foreach(size 16 24 32 48 64 128 256)
  set(picture ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/quillmoor.png)
  list(APPEND quillmoor_icon_pictures ${picture})
  if(size GREATER_EQUAL 128)
    list(APPEND quillmoor_icon_arguments --raw=${picture})
  else()
    list(APPEND quillmoor_icon_arguments ${picture})
  endif()
endforeach()
set(quillmoor_icon ${CMAKE_BINARY_DIR}/quillmoor.ico)
find_program(ICOTOOL icotool REQUIRED)
add_custom_command(OUTPUT ${quillmoor_icon}
  COMMAND ${ICOTOOL} --create --output=${quillmoor_icon} ${quillmoor_icon_arguments}
  DEPENDS ${quillmoor_icon_pictures}
  COMMENT "Making quillmoor.ico from packaging/icons")
set(quillmoor_manifest ${CMAKE_BINARY_DIR}/quillmoor.manifest)
configure_file(${CMAKE_SOURCE_DIR}/Game/base/PlatformWindows.manifest.in ${quillmoor_manifest} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/Game/base/PlatformWindows.rc.in ${CMAKE_BINARY_DIR}/quillmoor.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quillmoor.rc PROPERTIES
  OBJECT_DEPENDS "${quillmoor_icon};${quillmoor_manifest}")
set(quillmoor_executable_sources
  Game/base/PlatformWindowsGraphicsChip.cpp
  ${CMAKE_BINARY_DIR}/quillmoor.rc)
