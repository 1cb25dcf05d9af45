# Makes the one-file page: the template with the module (as hex), the style, the workers' scripts and the page's
# script (after the zip's names, which it shows, and the order of a walk, which it lists folders in) put in place,
# and a Content Security Policy that lets run only that style and that script, named by their SHA-256 digests. Run
# with cmake -P and TEMPLATE, MODULE, STYLE, RUN_SCRIPT, WORKER_SCRIPT, ZIP_NAMES_SCRIPT, WALK_ORDER_SCRIPT,
# ZIP_WORKER_SCRIPT, PAGE_SCRIPT, VERSION, OUTPUT.
file(READ "${MODULE}" GSCOUR_MODULE_HEX HEX)
file(READ "${STYLE}" GSCOUR_STYLE)
file(READ "${RUN_SCRIPT}" run_script)
file(READ "${WORKER_SCRIPT}" worker_script)
file(READ "${ZIP_NAMES_SCRIPT}" zip_names_script)
file(READ "${WALK_ORDER_SCRIPT}" walk_order_script)
file(READ "${ZIP_WORKER_SCRIPT}" GSCOUR_ZIP_WORKER_SCRIPT)
file(READ "${PAGE_SCRIPT}" page_script)
set(GSCOUR_WORKER_SCRIPT "${run_script}\n${worker_script}")
set(GSCOUR_PAGE_SCRIPT "${zip_names_script}\n${walk_order_script}\n${page_script}")
set(GSCOUR_VERSION ${VERSION})
# Inlined scripts end at the first "</script" in them, the style at the first "</style".
foreach(inlined GSCOUR_WORKER_SCRIPT GSCOUR_ZIP_WORKER_SCRIPT GSCOUR_PAGE_SCRIPT GSCOUR_STYLE)
  string(TOLOWER "${${inlined}}" lower)
  string(REGEX MATCH "</(script|style)" closing "${lower}")
  if(closing)
    message(FATAL_ERROR "${inlined} holds \"${closing}\" and cannot be inlined")
  endif()
endforeach()

# The base64 form of a digest given in hex, as a policy names it.
function(hex_to_base64 hex result)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(encoded "")
  # Three bytes at a time make four characters; a last byte or two are padded with "=".
  foreach(at RANGE 0 ${length} 6)
    if(at EQUAL length)
      break()
    endif()
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" group_length)
    math(EXPR bytes "${group_length} / 2")
    string(SUBSTRING "${group}000000" 0 6 group)
    math(EXPR value "0x${group}")
    set(quad "")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 character)
      string(APPEND quad "${character}")
    endforeach()
    # A group of n < 3 bytes keeps n + 1 characters and is padded to four.
    math(EXPR kept "${bytes} + 1")
    string(SUBSTRING "${quad}" 0 ${kept} quad)
    string(SUBSTRING "${quad}===" 0 4 quad)
    string(APPEND encoded "${quad}")
  endforeach()
  set(${result} "${encoded}" PARENT_SCOPE)
endfunction()

# The policy's source for inlined text: 'sha256-...' of exactly the text between its tags.
function(policy_hash text result)
  string(SHA256 digest "${text}")
  hex_to_base64(${digest} encoded)
  set(${result} "'sha256-${encoded}'" PARENT_SCOPE)
endfunction()

policy_hash("${GSCOUR_PAGE_SCRIPT}" GSCOUR_SCRIPT_HASH)
policy_hash("${GSCOUR_STYLE}" GSCOUR_STYLE_HASH)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
