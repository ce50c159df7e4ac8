# Install rules, the desktop files and the Debian package.
#   cmake --install build --prefix P    P/bin/trailpark, P/share/trailpark (assets), the
#                                       desktop entry, icons, metainfo and man page
#   cpack -G DEB (or `make package`)    trailpark_<version>_<arch>.deb, for /usr
include(GNUInstallDirs)

set(TRAILPARK_APP_ID io.github.trailpark.Trailpark)
set(TRAILPARK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# The installed game finds its assets relative to its own executable, so a
# prefix can be moved after it is installed.
file(RELATIVE_PATH TRAILPARK_INSTALLED_ASSETS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/trailpark)
file(RELATIVE_PATH TRAILPARK_INSTALLED_LOCALE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
target_compile_definitions(tp_app PRIVATE
  TRAILPARK_VERSION="${PROJECT_VERSION}"
  TRAILPARK_INSTALLED_ASSETS="${TRAILPARK_INSTALLED_ASSETS}"
  TRAILPARK_INSTALLED_LOCALE="${TRAILPARK_INSTALLED_LOCALE}")

# The man page carries the version; Debian wants it compressed.
configure_file(${TRAILPARK_PACKAGING}/trailpark.6.in ${CMAKE_BINARY_DIR}/packaging/trailpark.6 @ONLY)
file(ARCHIVE_CREATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/trailpark.6.gz
     PATHS ${CMAKE_BINARY_DIR}/packaging/trailpark.6 FORMAT raw COMPRESSION GZip)

install(TARGETS trailpark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trailpark)
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
install(FILES ${TRAILPARK_PACKAGING}/${TRAILPARK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TRAILPARK_PACKAGING}/${TRAILPARK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/trailpark.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
file(GLOB icon_sizes LIST_DIRECTORIES true RELATIVE ${TRAILPARK_PACKAGING}/icons ${TRAILPARK_PACKAGING}/icons/*x*)
foreach(size ${icon_sizes})
  install(FILES ${TRAILPARK_PACKAGING}/icons/${size}/${TRAILPARK_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# Debian package. Library dependencies come from dpkg-shlibdeps; the rest is
# what the game uses at run time without linking to it.
# A package or an install needs the game, not the tests: it does not build everything first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trailpark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Offroad driving and parking game")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${TRAILPARK_PACKAGING}/description.txt)
set(CPACK_PACKAGE_CONTACT "Trailpark developers <trailpark@trailpark.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://trailpark.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL when the window is made, so no link names it; DejaVu is the
# UI font (a built-in font stands in when it is missing).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

# Packaging checks (label "packaging"): skipped where a tool is missing,
# except under CI, where the tools are expected.
if(TRAILPARK_TESTS AND NOT TRAILPARK_SANITIZE AND NOT TRAILPARK_FUZZ)
  add_test(NAME packaging.install
           COMMAND ${TRAILPARK_PACKAGING}/test-install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND})
  add_test(NAME packaging.validate
           COMMAND ${TRAILPARK_PACKAGING}/test-validate ${TRAILPARK_PACKAGING} ${PROJECT_VERSION})
  add_test(NAME packaging.deb
           COMMAND ${TRAILPARK_PACKAGING}/test-deb ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(packaging.install packaging.validate packaging.deb PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
