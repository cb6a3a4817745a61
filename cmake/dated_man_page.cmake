# Writes a manual page with the date of its source's last change in its .TH
# line, gzipped as Debian keeps it (gzip -9n: no name, no time stamp), so
# that the same source gives the same file byte for byte:
#   cmake -DPAGE=... -DOUT=....gz -DSOURCE_DIR=... -DCHANGELOG=... -DGZIP=... -P dated_man_page.cmake
# The date is, first found: SOURCE_DATE_EPOCH (as Debian's package builds
# set it), the last commit of the page in a git clone, or the date of the
# changelog's latest entry (a release archive, which has no history).
set(date "")
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  execute_process(COMMAND date -u -d "@$ENV{SOURCE_DATE_EPOCH}" +%Y-%m-%d
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(date STREQUAL "")
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} log -1 --format=%cd --date=format:%Y-%m-%d -- ${PAGE}
                    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A page changed since its last commit is newer than that commit: it
    # carries the day the change was made (its file's time).
    execute_process(COMMAND ${GIT} diff --quiet HEAD -- ${PAGE} WORKING_DIRECTORY ${SOURCE_DIR}
                    RESULT_VARIABLE dirty OUTPUT_QUIET ERROR_QUIET)
    if(date AND dirty EQUAL 1)
      file(TIMESTAMP ${PAGE} date "%Y-%m-%d" UTC)
    endif()
  endif()
endif()
if(date STREQUAL "")
  # " -- Maintainer <address>  Thu, 24 Dec 2026 23:30:00 +0000"
  file(STRINGS ${CHANGELOG} signature REGEX "^ -- .*  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*  " "" when "${signature}")
  execute_process(COMMAND date -u -d "${when}" +%Y-%m-%d OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "no date found for ${PAGE}")
endif()

file(READ ${PAGE} text)
string(REGEX REPLACE "^(\\.TH [^ ]+ [0-9]+) \"[^\"]*\"" "\\1 \"${date}\"" dated "${text}")
if(dated STREQUAL text AND NOT text MATCHES "^\\.TH [^ ]+ [0-9]+ \"${date}\"")
  message(FATAL_ERROR "${PAGE} does not start with .TH NAME SECTION \"DATE\"")
endif()
get_filename_component(name ${OUT} NAME_WLE)
set(dated_page ${OUT}.page)
file(WRITE ${dated_page} "${dated}")
execute_process(COMMAND ${GZIP} -9nc ${dated_page} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${dated_page})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${PAGE}")
endif()
