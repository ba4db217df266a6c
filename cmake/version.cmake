# The game's version has one place: the newest entry of dist/changelog (the Debian changelog of the
# package). From there it goes into the project version (printed by --version, written into the
# package and the man page) and, with every older entry, into the AppStream release list.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../dist/changelog velmora_changelog_heads
  REGEX "^velmora \\([^)]+\\)")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../dist/changelog velmora_changelog_dates
  REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ ")
list(LENGTH velmora_changelog_heads velmora_release_count)
list(LENGTH velmora_changelog_dates velmora_date_count)
if(velmora_release_count EQUAL 0 OR NOT velmora_release_count EQUAL velmora_date_count)
  message(FATAL_ERROR "dist/changelog: every entry needs a 'velmora (VERSION)' line and a "
                      "' -- NAME <ADDRESS>  DATE' line")
endif()

set(VELMORA_APPSTREAM_RELEASES "")
set(velmora_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR velmora_last "${velmora_release_count} - 1")
foreach(i RANGE ${velmora_last})
  list(GET velmora_changelog_heads ${i} head)
  list(GET velmora_changelog_dates ${i} trailer)
  string(REGEX REPLACE "^velmora \\(([^)]+)\\).*" "\\1" version "${head}")
  string(REGEX REPLACE ".*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) .*" "\\3;\\2;\\1"
    ymd "${trailer}")
  list(GET ymd 0 year)
  list(GET ymd 1 month_name)
  list(GET ymd 2 day)
  list(FIND velmora_months ${month_name} month)
  math(EXPR month "${month} + 1")
  foreach(part month day)
    if(${part} LESS 10)
      set(${part} "0${${part}}")
    endif()
  endforeach()
  if(i EQUAL 0)
    set(VELMORA_VERSION ${version})
    set(VELMORA_RELEASE_DATE "${year}-${month}-${day}")
  endif()
  string(APPEND VELMORA_APPSTREAM_RELEASES
    "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"/>\n")
endforeach()
# Without the last line break, for @ substitution inside an indented list.
string(STRIP "${VELMORA_APPSTREAM_RELEASES}" VELMORA_APPSTREAM_RELEASES)
