# Run by CPack before it builds the Debian package: it turns the installed tree into Debian's layout. The
# licence moves into the copyright file, the changelog and the lintian override join it, manual pages and the
# changelog are compressed with gzip -9n, and the program loses the sections that only name the compiler.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_GSCOUR_DEBIAN_FILES}/" DESTINATION "${root}")

file(GLOB pages "${root}/share/man/man?/*.[1-9]")
foreach(file IN LISTS pages ITEMS "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()

execute_process(COMMAND "${CPACK_GSCOUR_STRIP}" --remove-section=.comment --remove-section=.note
                        "${root}/bin/${CPACK_PACKAGE_NAME}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot strip ${root}/bin/${CPACK_PACKAGE_NAME}")
endif()
