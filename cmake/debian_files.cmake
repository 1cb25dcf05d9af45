# Debian's own files for the package, made at configure time from the licence and NEWS.

# Writes the copyright file in Debian's machine-readable format, with the text of LICENSE as its licence.
function(gscour_debian_copyright license output)
  file(READ ${license} text)
  if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "${license} has no line 'Copyright (c) YEAR HOLDER' followed by the licence")
  endif()
  set(holder "${CMAKE_MATCH_1}")
  # The licence as a field's continuation lines: each indented by a space, an empty one written as " .".
  string(REPLACE "\n\n" "\n.\n" terms "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " terms " ${terms}")
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: GlyphScourer\n"
    "Upstream-Contact: ${GSCOUR_MAINTAINER}\n"
    "Source: ${PROJECT_HOMEPAGE_URL}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n"
    "${terms}\n")
endfunction()

# Writes Debian's changelog from NEWS, whose entries start with a line "VERSION (YYYY-MM-DD)" followed by
# indented "  * " items; each entry becomes one changelog entry signed by the maintainer on that day.
function(gscour_debian_changelog news output)
  file(READ ${news} text)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(changelog "")
  set(trailer "")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    if(line MATCHES "^([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      string(APPEND changelog "${trailer}gscour (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
      # Sakamoto's rule gives the day of the week that Debian's date format names.
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
      set(year ${CMAKE_MATCH_2})
      if(month LESS 3)
        math(EXPR year "${year} - 1")
      endif()
      math(EXPR index "${month} - 1")
      list(GET month_offsets ${index} offset)
      math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
      list(GET weekdays ${weekday} weekday)
      list(GET months ${index} month)
      set(trailer "\n -- ${GSCOUR_MAINTAINER}  ${weekday}, ${CMAKE_MATCH_4} ${month} ${CMAKE_MATCH_2} 00:00:00 +0000\n\n")
    elseif(NOT trailer STREQUAL "" AND line MATCHES "^  ")
      string(APPEND changelog "${line}\n")
    endif()
  endwhile()
  if(changelog STREQUAL "")
    message(FATAL_ERROR "${news} has no entry 'VERSION (YYYY-MM-DD)'")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${output} "${changelog}${trailer}")
endfunction()
