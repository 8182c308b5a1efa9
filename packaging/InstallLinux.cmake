# The Linux install, like any other game's: the command on the PATH, the
# game and its content tree, the desktop entry, icons, AppStream data, the
# manual page and the licences; and the Debian package made from it. Every
# destination is relative to the install prefix, so the tree can be moved as
# a whole: the launcher finds the game and the content from its own place.
include(GNUInstallDirs)

set(QUILLMOOR_GAME_DIR "${CMAKE_INSTALL_LIBEXECDIR}/quillmoor")
set(QUILLMOOR_CONTENT_DIR "${CMAKE_INSTALL_DATADIR}/quillmoor/Quillmoor")
set(QUILLMOOR_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmoor")
set(QUILLMOOR_WEBSITE "https://quillmoor.example" CACHE STRING
    "Web address of the game's home, where its screenshot is published")
set(QUILLMOOR_MAINTAINER "The Quillmoor developers <developers@quillmoor.example>" CACHE STRING
    "Name and mail address of whoever answers for the Debian package")
set(QUILLMOOR_COMMAND_DIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Where an install puts the quillmoor command, relative to the prefix (games for /usr/games)")
# Debian's games policy puts a game's command under /usr/games.
set(QUILLMOOR_PACKAGE_COMMAND_DIR games)

# Everything but the command is the same in every install (the game
# component); the command goes to QUILLMOOR_COMMAND_DIR in an install and to
# games/ in the Debian package, whose component a plain install leaves out.
# The launcher for DIRECTORY, installed as COMPONENT; further arguments go to install().
function(install_launcher directory component)
  file(RELATIVE_PATH LAUNCHER_TO_GAME "/${directory}" "/${QUILLMOOR_GAME_DIR}/quillmoor")
  file(RELATIVE_PATH LAUNCHER_TO_CONTENT "/${directory}" "/${QUILLMOOR_CONTENT_DIR}")
  configure_file(quillmoor.in ${component}/quillmoor @ONLY)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/${component}/quillmoor DESTINATION ${directory}
          COMPONENT ${component} ${ARGN})
endfunction()
install_launcher("${QUILLMOOR_COMMAND_DIR}" command)
install_launcher("${QUILLMOOR_PACKAGE_COMMAND_DIR}" package-command EXCLUDE_FROM_ALL)

# Debian wants the manual page and the changelog compressed with `gzip -9n`
# (no name, no time stamp, so the package is the same on every build); they
# are made with the game, since installing builds nothing.
configure_file(changelog.in changelog @ONLY)
configure_file(copyright.in copyright @ONLY)
set(compressed_documents "")
foreach(document ${CMAKE_CURRENT_SOURCE_DIR}/quillmoor.6 ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  get_filename_component(name ${document} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n -c ${document} > ${name}.gz
    DEPENDS ${document}
    COMMENT "Compressing ${name}")
  list(APPEND compressed_documents ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(quillmoor_documents DEPENDS ${compressed_documents})
add_dependencies(quillmoor quillmoor_documents)

configure_file(quillmoor.metainfo.xml.in example.quillmoor.Quillmoor.metainfo.xml @ONLY)

install_game()
install(FILES quillmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16x16 24x24 32x32 48x48 64x64 128x128 256x256)
  install(FILES icons/${size}/quillmoor.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/example.quillmoor.Quillmoor.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quillmoor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${QUILLMOOR_DOC_DIR})

# The Debian package: `cpack -G DEB` in the build directory (scripts/package),
# one package of the game and the command under games/. dpkg-shlibdeps finds
# the packages of the libraries the game links; the GL driver is loaded at run
# time, so it is named here.
set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VENDOR "The Quillmoor developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLMOOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "defend a giant brain against ten waves of gadgets")
# Debian shows the description as it is: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Quillmoor is a small single-player 3D action and defence game. You steer a
character, seen from behind and above, through a walled arena and defend a
giant brain against ten waves of televisions, phones, loudspeaker balls and
two bosses.

Throw books at them, buy and place slowing traps and book-firing traps with
coins, and collect the coins and power-ups that fallen enemies drop. Every
enemy that reaches the brain costs it health; clear the tenth wave to win.

The game needs OpenGL 3.3.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game package-command)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMOOR_WEBSITE}")
include(CPack)
