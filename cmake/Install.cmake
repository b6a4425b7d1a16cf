# Installing Tarvex as a desktop program: `cmake --install` (GNU layout) and the .deb of
# `make package`. An installed program cannot write beside its executable, so it keeps its
# folders in the user's data folder and reads the shipped languages from share/tarvex/LANGUAGE.
include(GNUInstallDirs)

set(TARVEX_HOMEPAGE_URL "https://tarvex.example/" CACHE STRING
    "Home page of Tarvex, named in its AppStream metadata and package (ends in /)")

set(TARVEX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tarvex)
# The program finds its installed languages from its own folder, so the tree can be moved whole.
file(RELATIVE_PATH TARVEX_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvex)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/program/ProgramLocation.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TARVEX_BIN_TO_DATA="${TARVEX_BIN_TO_DATA}")

# The GUI keeps its target name in the portable folder and follows the lower-case convention when
# installed.
install(PROGRAMS $<TARGET_FILE:Tarvex> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tarvex)
# A renamed program is not a target to install, so `--strip` (and CPack) strip it here.
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarvex\")
  endif()")
endif()
install(TARGETS tarvex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# tarvex-cli's PDF writer is no command of its own: it lives with the helper programs, and
# tarvex-cli finds it from its own folder.
set(TARVEX_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tarvex)
install(TARGETS tarvex-pdf RUNTIME DESTINATION ${TARVEX_HELPER_DIR})
file(RELATIVE_PATH TARVEX_BIN_TO_HELPERS ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/tarvex)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/cli/ReportFile.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TARVEX_BIN_TO_HELPERS="${TARVEX_BIN_TO_HELPERS}")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/LANGUAGE/ DESTINATION ${TARVEX_DATA_DIR}/LANGUAGE)
install(FILES ${PROJECT_SOURCE_DIR}/src/lang/English.lng DESTINATION ${TARVEX_DATA_DIR}/LANGUAGE)

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${pkg}/tarvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/icons/tarvex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 48 256)
  install(FILES ${pkg}/icons/tarvex-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarvex.png)
endforeach()

configure_file(${pkg}/org.tarvex.tarvex.metainfo.xml.in ${PROJECT_BINARY_DIR}/org.tarvex.tarvex.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.tarvex.tarvex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(${pkg}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvex) # named after the package

# Manual pages and the package's change log, compressed as Debian keeps them.
find_program(TARVEX_GZIP gzip)
foreach(page IN ITEMS tarvex.1 tarvex-cli.1 changelog)
  if(TARVEX_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${pkg}/${page} ${PROJECT_BINARY_DIR}/man/${page}
      COMMAND ${TARVEX_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${page}
      DEPENDS ${pkg}/${page} VERBATIM)
    set(compressed_${page} ${PROJECT_BINARY_DIR}/man/${page}.gz)
  else()
    set(compressed_${page} ${pkg}/${page})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_tarvex.1} ${compressed_tarvex-cli.1} ${compressed_changelog})
install(FILES ${compressed_tarvex.1} ${compressed_tarvex-cli.1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvex)

# The .deb: `make package`. Its dependencies come from dpkg-shlibdeps, so they name the Qt 6
# library packages the two programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VENDOR "The Tarvex developers")
set(CPACK_PACKAGE_CONTACT "The Tarvex developers <tarvex@tarvex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program of a DALI / BACnet master converter")
# Debian's tools want description lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvex configures the DALI / BACnet Master - Converter: the communication\n"
    "parameters, the DALI devices and DALI-2 rules and functions, and the BACnet\n"
    "read and write rules (also from EDE files). It compiles a configuration into\n"
    "the two device images and hands them to the update tool. tarvex-cli checks,\n"
    "compiles and decodes configurations without windows.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARVEX_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
