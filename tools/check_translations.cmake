# Fails when a text id used in the sources has no finished translation in a
# .ts file. Runs lupdate over a copy of each file, so the sources' .ts files
# are never changed by a build.
#   cmake -DLUPDATE=... -DTS_FILES=a.ts;b.ts -DSOURCES=x.cpp;... -DWORK_DIR=... -P this
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(list_file "${WORK_DIR}/sources.lst")
string(REPLACE ";" "\n" source_lines "${SOURCES}")
file(WRITE "${list_file}" "${source_lines}\n")
set(problems "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK_DIR}/${name}")
  file(COPY_FILE "${ts}" "${copy}")
  execute_process(COMMAND "${LUPDATE}" -silent -locations none "@${list_file}" -ts "${copy}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}: ${out}${err}")
  endif()
  file(READ "${copy}" text)
  # Each message whose translation is unfinished (new ids come so).
  string(REGEX MATCHALL "<message id=\"[^\"]*\"[^<]*<source>[^<]*</source>[^<]*<translation type=\"unfinished\""
         unfinished "${text}")
  foreach(m IN LISTS unfinished)
    string(REGEX MATCH "id=\"([^\"]*)\"" _ "${m}")
    string(APPEND problems "  ${name}: ${CMAKE_MATCH_1}\n")
  endforeach()
  # A message without a source text (an id used with no //% text anywhere).
  string(REGEX MATCHALL "<message id=\"[^\"]*\">[ \n]*<translation" sourceless "${text}")
  foreach(m IN LISTS sourceless)
    string(REGEX MATCH "id=\"([^\"]*)\"" _ "${m}")
    string(APPEND problems "  ${name}: ${CMAKE_MATCH_1} has no source text (//% before it)\n")
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Texts without a finished translation (add them in Qt Linguist, "
                      "or run the update_translations target first):\n${problems}")
endif()
