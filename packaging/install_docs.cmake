# Installs the manual and the changelog compressed with gzip -9n (no name, no
# time stamp, so that the same sources give the same files), as Debian's
# policy asks of a package. Run at install time, after KZ_MANUAL (the
# configured manual), KZ_SOURCE_DIR, KZ_BINARY_DIR, KZ_MAN_DIR, KZ_DOC_DIR (the last two
# relative to the prefix), KZ_VERSION and KZ_MAINTAINER are set.
#
# The changelog comes from the version history: one entry per version of the
# project (the version the top CMakeLists.txt names), each listing the
# subjects of that version's commits, oldest first, and dated by the last of
# them. Without a git history (a source tree copied without it) its one entry
# says so.

set(kz_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
find_program(KZ_GZIP gzip REQUIRED)
find_program(KZ_GIT git)

# Writes FILE compressed to DESTINATION (relative to the prefix) as NAME.
function(kz_install_gzip file destination name)
  set(target "${kz_prefix}/${destination}/${name}")
  message(STATUS "Installing: ${target}")
  file(MAKE_DIRECTORY "${kz_prefix}/${destination}")
  execute_process(COMMAND "${KZ_GZIP}" -9nc "${file}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  file(CHMOD "${target}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

kz_install_gzip("${KZ_MANUAL}" "${KZ_MAN_DIR}" kz97.1.gz)

# A commit subject as one changelog item, wrapped within 79 columns.
function(kz_item subject out)
  string(REGEX REPLACE "[ \t]+" ";" words "${subject}")
  set(text "  *")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    # A word goes on the line it starts unless it would pass column 79 and
    # the line holds a word already.
    if(length GREATER 79 AND NOT line STREQUAL "  *")
      string(APPEND text "\n")
      set(line "   ")
      string(APPEND text "   ")
    endif()
    string(APPEND line " ${word}")
    string(APPEND text " ${word}")
  endforeach()
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()

set(git_log "")
# The history is this source tree's own only if the tree is a repository's
# top, not a copy unpacked inside another one. Read-only, it is read whoever
# owns the tree (an install as root from a user's clone).
set(kz_git "${KZ_GIT}" -c "safe.directory=${KZ_SOURCE_DIR}" -C "${KZ_SOURCE_DIR}")
if(KZ_GIT)
  execute_process(COMMAND ${kz_git} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top_folder OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${KZ_SOURCE_DIR}" source_folder)
  if(top_folder STREQUAL "" OR NOT EXISTS "${top_folder}")
    set(KZ_GIT "")
  else()
    file(REAL_PATH "${top_folder}" top_folder)
    if(NOT top_folder STREQUAL source_folder)
      set(KZ_GIT "")
    endif()
  endif()
endif()
if(KZ_GIT)
  # Fields apart by the unit separator, commits by the record separator, so
  # that no subject's text can split them; CMake's list brackets and
  # semicolons stand as control characters until the end, one column each.
  execute_process(COMMAND ${kz_git} log --reverse "--format=%H%x1f%aD%x1f%s%x1e"
                  OUTPUT_VARIABLE git_log RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(git_log "")
  endif()
  execute_process(COMMAND ${kz_git} log --reverse --format=%H
                          "-Gproject\\(kz97 VERSION" -- CMakeLists.txt
                  OUTPUT_VARIABLE bumps OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" bumps "${bumps}")
  foreach(bump IN LISTS bumps)
    execute_process(COMMAND ${kz_git} show "${bump}:CMakeLists.txt"
                    OUTPUT_VARIABLE top ERROR_QUIET)
    if(top MATCHES "project\\(kz97 VERSION ([0-9.]+)")
      set(version_at_${bump} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

set(trailer_name "${KZ_MAINTAINER}")
set(changelog "")
if(git_log STREQUAL "")
  string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(CONCAT changelog "kz97 (${KZ_VERSION}) unstable; urgency=medium\n\n"
                          "  * Built from a source tree without its version history.\n\n"
                          " -- ${trailer_name}  ${now}\n")
else()
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" git_log "${git_log}")
  string(REPLACE "[" "${open}" git_log "${git_log}")
  string(REPLACE "]" "${close}" git_log "${git_log}")
  string(ASCII 30 record_end)
  string(ASCII 31 field_end)
  string(REPLACE "${record_end}\n" ";" commits "${git_log}")
  set(version "")
  set(items "")
  set(date "")
  foreach(commit IN LISTS commits)
    if(commit STREQUAL "")
      continue()
    endif()
    string(REPLACE "${field_end}" ";" fields "${commit}")
    list(GET fields 0 hash)
    list(GET fields 1 commit_date)
    list(GET fields 2 subject)
    if(DEFINED version_at_${hash} AND NOT version_at_${hash} STREQUAL version)
      if(NOT items STREQUAL "")
        set(changelog "kz97 (${version}) unstable; urgency=medium\n\n${items}\n -- ${trailer_name}  ${date}\n\n${changelog}")
      endif()
      set(version "${version_at_${hash}}")
      set(items "")
    endif()
    kz_item("${subject}" item)
    string(APPEND items "${item}")
    set(date "${commit_date}")
  endforeach()
  if(version STREQUAL "")
    set(version "${KZ_VERSION}")
  endif()
  set(changelog "kz97 (${version}) unstable; urgency=medium\n\n${items}\n -- ${trailer_name}  ${date}\n\n${changelog}")
  string(REGEX REPLACE "\n+$" "\n" changelog "${changelog}")
  string(REPLACE "${semicolon}" ";" changelog "${changelog}")
  string(REPLACE "${open}" "[" changelog "${changelog}")
  string(REPLACE "${close}" "]" changelog "${changelog}")
endif()
set(kz_changelog "${KZ_BINARY_DIR}/packaging/changelog")
file(WRITE "${kz_changelog}" "${changelog}")
kz_install_gzip("${kz_changelog}" "${KZ_DOC_DIR}" changelog.gz)
