# The Windows install, which scripts/windows-package.sh makes the zip and the
# installer from: one folder with quillmoor.exe, its content tree beside it in
# Quillmoor/, README.txt and the licences of everything in the executable.
set(QUILLMOOR_GAME_DIR .)
set(QUILLMOOR_CONTENT_DIR Quillmoor)
install_game()

# What ships has no debug symbols: an install with --strip takes them out of
# quillmoor.exe, the build keeps them in quillmoor.exe.debug, and the
# installed executable names that file (a gnu-debuglink) for a debugger.
set(debug_file ${CMAKE_BINARY_DIR}/quillmoor.exe.debug)
install(CODE "
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \"$<TARGET_FILE:quillmoor>\" \"${debug_file}\"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" \"--add-gnu-debuglink=${debug_file}\"
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/quillmoor.exe\"
                  COMMAND_ERROR_IS_FATAL ANY)")

# With Windows line endings, which every Windows editor reads right.
configure_file(windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

# The licence texts: the game's own, the list of what the executable holds,
# each library the Windows build cross-built, from its Debian source (kept in
# the libraries' prefix); the header-only libraries compiled in from Debian's
# -dev packages, GLM and utf8cpp (which Debian's repacked model library
# source leaves out); and the MinGW-w64 runtime: libgcc and libstdc++ (GCC's
# runtime library exception) and winpthreads.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE THIRD-PARTY.md DESTINATION licences)
install(FILES ${PROJECT_SOURCE_DIR}/Quillmoor/Content/LICENSE DESTINATION licences RENAME Content-LICENSE)
install(DIRECTORY ${QUILLMOOR_WINDOWS_PREFIX}/licences/ DESTINATION licences)
install(FILES /usr/share/doc/libglm-dev/copyright DESTINATION licences/glm)
install(FILES /usr/share/doc/libutfcpp-dev/copyright DESTINATION licences/utf8cpp)
foreach(runtime gcc-mingw-w64-base mingw-w64-common)
  install(FILES /usr/share/doc/${runtime}/copyright DESTINATION licences/mingw-w64-runtime
          RENAME ${runtime}.copyright)
endforeach()
