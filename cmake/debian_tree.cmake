# Run by CPack before it builds the Debian package: it turns the installed tree into Debian's layout. The
# licence moves into the copyright file, the changelog and the lintian override join it, manual pages name the
# package's paths and are compressed with gzip -9n like the changelog, and the programs lose the sections that
# only name the compiler.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_GSCOUR_DEBIAN_FILES}/" DESTINATION "${root}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual names the DOS program's place for the prefix the build was configured with; the package has its own.
file(GLOB pages "${root}/share/man/man?/*.[1-9]")
foreach(page IN LISTS pages)
  file(READ "${page}" text)
  string(REPLACE "${CPACK_GSCOUR_CONFIGURED_DATADIR}/" "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_GSCOUR_DATADIR}/"
         text "${text}")
  file(WRITE "${page}" "${text}")
endforeach()

foreach(file IN LISTS pages ITEMS "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()

file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_GSCOUR_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
