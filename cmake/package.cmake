# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gscour)
set(CPACK_PACKAGE_VENDOR "the GlyphScourer authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "gscour reads text in code page 437, the character set of the IBM PC and
of DOS, and writes plain 7-bit text: accented letters keep their base
letter, ae and AE are spelled out, CR and LF pass unchanged, a tab becomes
eight spaces and every other control or extended byte becomes one space,
so the text keeps its lines, and its columns up to the first tab. It is
meant for legacy DOS documents, OCR and translation output on their way
to mail, word processors and modern pipelines. gscour-files converts
whole folders of such files, in place or into copies, keeping each
file's metadata and replacing it only whole.")
# The package names what comes with the program only where this build installs it.
if(GSCOUR_DOS_COM AND GSCOUR_WEB_PAGE)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\nGSCOUR.COM, the same filter for DOS, and gscour.html, the same filter
as an offline web page, come with it.")
elseif(GSCOUR_DOS_COM)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\nGSCOUR.COM, the same filter for DOS, comes with it.")
elseif(GSCOUR_WEB_PAGE)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\ngscour.html, the same filter as an offline web page, comes with it.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GSCOUR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Debian's own files, laid out as in the package: the copyright file (which holds the licence instead of
# LICENSE) and the changelog, made from LICENSE and NEWS, and the lintian override; cmake/debian_tree.cmake
# puts them in place.
include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
set(CPACK_GSCOUR_DEBIAN_FILES ${PROJECT_BINARY_DIR}/debian)
set(debian_doc ${CPACK_GSCOUR_DEBIAN_FILES}/share/doc/gscour)
gscour_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${debian_doc}/copyright)
gscour_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS ${debian_doc}/changelog)
# The page is the filter itself, run in a browser, not a document about the package.
if(GSCOUR_WEB_PAGE)
  set(GSCOUR_PAGE_LINTIAN_OVERRIDE
      "gscour: package-contains-documentation-outside-usr-share-doc")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides ${CPACK_GSCOUR_DEBIAN_FILES}/share/lintian/overrides/gscour
               @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS)
set(CPACK_GSCOUR_STRIP ${CMAKE_STRIP})
set(CPACK_GSCOUR_CONFIGURED_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
set(CPACK_GSCOUR_DATADIR ${CMAKE_INSTALL_DATADIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_tree.cmake)

# The package is labelled with the architecture the compiler builds for, which in a cross build is not the host's.
# CMake reads the libraries' folder (i386-linux-gnu) off the compiler run with the build's flags, so that
# CXXFLAGS=-m32 counts; -dumpmachine names the compiler's default target alone.
find_program(GSCOUR_DPKG_ARCHITECTURE dpkg-architecture)
if(GSCOUR_DPKG_ARCHITECTURE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(triplet ${CMAKE_LIBRARY_ARCHITECTURE})
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  execute_process(COMMAND ${GSCOUR_DPKG_ARCHITECTURE} -t ${triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(architecture)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
  endif()
endif()
# Debian's own files are put in place by CPACK_PRE_BUILD_SCRIPTS, which CMake has from 3.19: an older one makes
# no package (Debian 11's CMake is 3.18).
if(CMAKE_VERSION VERSION_LESS 3.19)
  set(GSCOUR_PACKAGE_POSSIBLE OFF)
  set(GSCOUR_PACKAGE_IMPOSSIBLE "the Debian package needs CMake 3.19 or later, this is ${CMAKE_VERSION}")
  set(GSCOUR_CAN_PACKAGE OFF)
  message(STATUS "No Debian package from this build: ${GSCOUR_PACKAGE_IMPOSSIBLE}")
  return()
endif()
set(GSCOUR_PACKAGE_POSSIBLE ON)

# Where the package cannot be made right, cpack refuses with the reason instead of making a wrong one.
set(refusal "")
if(CMAKE_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  gscour_tools_needed(needed dpkg-architecture)
  set(refusal "the architecture of ${CMAKE_CXX_COMPILER} is not known: ${needed}")
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
if(NOT refusal AND arch AND NOT arch STREQUAL host_architecture)
  # dpkg-shlibdeps finds the target's libraries only as Debian packages of its architecture, not in a cross
  # compiler's own folder or in the host's 32-bit one (libc6-i386).
  execute_process(COMMAND dpkg-query -W -f=\${Status} libc6:${arch} OUTPUT_VARIABLE status ERROR_QUIET)
  if(NOT status MATCHES "ok installed")
    set(refusal "dpkg-shlibdeps needs libc6:${arch} (after dpkg --add-architecture ${arch}) to compute Depends")
  endif()
endif()
# Depends comes from the binary's libraries through dpkg-shlibdeps, which reads them with file.
find_program(GSCOUR_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(GSCOUR_FILE file)
if(NOT GSCOUR_DPKG_SHLIBDEPS OR NOT GSCOUR_FILE)
  gscour_tools_needed(needed dpkg-shlibdeps file)
  set(refusal "Depends cannot be computed: ${needed}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(refusal)
  message(STATUS "No Debian package from this build: ${refusal}")
  file(WRITE ${PROJECT_BINARY_DIR}/package_refused.cmake "message(FATAL_ERROR \"No Debian package: ${refusal}\")\n")
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package_refused.cmake)
  set(GSCOUR_CAN_PACKAGE OFF)
else()
  set(GSCOUR_CAN_PACKAGE ON)
endif()
include(CPack)
