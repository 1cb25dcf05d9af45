# Makes the one-file page: the template with the module (as hex), the worker's scripts and the page's script
# put in place. Run with cmake -P and TEMPLATE, MODULE, RUN_SCRIPT, WORKER_SCRIPT, PAGE_SCRIPT, VERSION, OUTPUT.
file(READ "${MODULE}" GSCOUR_MODULE_HEX HEX)
file(READ "${RUN_SCRIPT}" run_script)
file(READ "${WORKER_SCRIPT}" worker_script)
file(READ "${PAGE_SCRIPT}" GSCOUR_PAGE_SCRIPT)
set(GSCOUR_WORKER_SCRIPT "${run_script}\n${worker_script}")
set(GSCOUR_VERSION ${VERSION})
# Inlined scripts end at the first "</script" in them.
foreach(script GSCOUR_WORKER_SCRIPT GSCOUR_PAGE_SCRIPT)
  string(TOLOWER "${${script}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${script} holds \"</script\" and cannot be inlined")
  endif()
endforeach()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
