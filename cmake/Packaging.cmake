# Install rules, the desktop files and the Debian package.
#   cmake --install build --prefix P    P/games/trailpark, P/share/trailpark (assets), the
#                                       desktop entry, icons, metainfo, man page, copyright
#                                       and changelogs
#   cpack -G DEB (or `make package`)    trailpark_<version>-1_<arch>.deb, for /usr
include(GNUInstallDirs)

set(TRAILPARK_APP_ID io.github.trailpark.Trailpark)
set(TRAILPARK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# Debian keeps games in /usr/games; the assets stay in share/trailpark.
set(TRAILPARK_INSTALL_GAMESDIR games CACHE STRING "Where the game's executable is installed, under the prefix")

# The installed game finds its assets relative to its own executable, so a
# prefix can be moved after it is installed.
file(RELATIVE_PATH TRAILPARK_INSTALLED_ASSETS ${CMAKE_INSTALL_PREFIX}/${TRAILPARK_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/trailpark)
file(RELATIVE_PATH TRAILPARK_INSTALLED_LOCALE ${CMAKE_INSTALL_PREFIX}/${TRAILPARK_INSTALL_GAMESDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
target_compile_definitions(tp_app PRIVATE
  TRAILPARK_VERSION="${PROJECT_VERSION}"
  TRAILPARK_INSTALLED_ASSETS="${TRAILPARK_INSTALLED_ASSETS}"
  TRAILPARK_INSTALLED_LOCALE="${TRAILPARK_INSTALLED_LOCALE}")

# Reproducible output: every date the build writes is the source's date, from
# SOURCE_DATE_EPOCH when the caller sets it, else the last commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TRAILPARK_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE TRAILPARK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT TRAILPARK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # A tarball without git history: the first release's date.
    set(TRAILPARK_SOURCE_DATE_EPOCH 1767225600)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${TRAILPARK_SOURCE_DATE_EPOCH})
endif()
string(TIMESTAMP TRAILPARK_BUILD_DATE "%Y-%m-%d" UTC)

# The man page carries the version and the date; Debian wants it and the
# changelogs compressed as hard as gzip can, without a time stamp.
configure_file(${TRAILPARK_PACKAGING}/trailpark.6.in ${CMAKE_BINARY_DIR}/packaging/trailpark.6 @ONLY)
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(pair "packaging/trailpark.6:trailpark.6.gz" "${TRAILPARK_PACKAGING}/changelog:changelog.Debian.gz"
             "${CMAKE_SOURCE_DIR}/CHANGELOG.md:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 in)
  list(GET pair 1 out)
  get_filename_component(in ${in} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${out}
                     COMMAND ${GZIP} -9n -c ${in} > ${CMAKE_BINARY_DIR}/packaging/${out}
                     DEPENDS ${in} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/${out})
endforeach()
add_custom_target(trailpark_docs DEPENDS ${compressed})
add_dependencies(trailpark trailpark_docs)

install(TARGETS trailpark RUNTIME DESTINATION ${TRAILPARK_INSTALL_GAMESDIR})
# Notes for level authors stay in the source tree.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trailpark
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
install(FILES ${TRAILPARK_PACKAGING}/${TRAILPARK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TRAILPARK_PACKAGING}/${TRAILPARK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/trailpark.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TRAILPARK_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trailpark)
install(FILES ${TRAILPARK_PACKAGING}/lintian/trailpark DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
file(GLOB icon_sizes LIST_DIRECTORIES true RELATIVE ${TRAILPARK_PACKAGING}/icons ${TRAILPARK_PACKAGING}/icons/*x*)
foreach(size ${icon_sizes})
  install(FILES ${TRAILPARK_PACKAGING}/icons/${size}/${TRAILPARK_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# A package or an install needs the game, not the tests: it does not build everything first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trailpark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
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
# cpack runs later, in its own process: it gets the same source date.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/CPackDate.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${TRAILPARK_SOURCE_DATE_EPOCH})
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackDate.cmake)
include(CPack)

# Packaging checks (label "packaging"): skipped where a tool is missing,
# except under CI, where the tools are expected.
if(TRAILPARK_TESTS AND NOT TRAILPARK_SANITIZE AND NOT TRAILPARK_FUZZ)
  add_test(NAME packaging.install
           COMMAND ${TRAILPARK_PACKAGING}/test-install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND})
  add_test(NAME packaging.validate
           COMMAND ${TRAILPARK_PACKAGING}/test-validate ${TRAILPARK_PACKAGING} ${PROJECT_VERSION})
  add_test(NAME packaging.deb
           COMMAND ${TRAILPARK_PACKAGING}/test-deb ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(packaging.install packaging.validate packaging.deb PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 120)
  if(TRAILPARK_CLIENT)
    # The committed icons and store screenshots against what the renderer draws today.
    add_test(NAME packaging.media_drift COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-media --check ${CMAKE_BINARY_DIR})
    set_tests_properties(packaging.media_drift PROPERTIES LABELS packaging TIMEOUT 180)
  endif()
endif()
