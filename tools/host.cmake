# What the browser build takes from the build's tools: tools/ built as a
# project of its own with the machine's compiler (it runs here, not in the
# page) into build-web/tools/, and run there: the font's source
# (terminus_cp437.cpp), the icons and the manifest (app/), and the whole
# dictionary (woorden.txt). Its build runs at every build of the page and
# does nothing when nothing it uses changed; its tools depend on every
# header they include, as any target does. Also the notices of the font and
# the dictionary, from packaging/copyright, for index.html.
find_program(HOST_CXX NAMES g++ c++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(TERMINUS_PCF ter-u16n_unicode.pcf.gz PATHS /usr/share/fonts/X11/misc NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
# Without wdutch the page goes without the whole dictionary, and says so.
find_file(DUTCH_WORDS nederlands PATHS /usr/share/dict NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
# The text of licence paragraph `name` of packaging/copyright, as plain
# paragraphs, into `out`.
function(copyright_licence name out)
  set(head "\nLicense: ${name}\n")
  string(FIND "${copyright}" "${head} " at)
  string(LENGTH "${head}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${copyright}" ${at} -1 text)
  string(FIND "${text}" "\n\n" end)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(REPLACE "\n .\n" "\n\n" text "${text}")
  string(REPLACE "\n " "\n" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
# The Copyright field of the paragraph of packaging/copyright whose Files
# start with `files`, into `out`: a line a holder, each with "Copyright (c)".
function(copyright_holders files out)
  string(FIND "${copyright}" "\nFiles: ${files}" at)
  string(SUBSTRING "${copyright}" ${at} -1 text)
  string(FIND "${text}" "\nCopyright: " at)
  math(EXPR at "${at} + 12")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" "\nLicense: " end)
  string(SUBSTRING "${text}" 0 ${end} text)
  # A holder's line starts with its years; a line that does not goes on the one before.
  string(REGEX REPLACE "\n ?([0-9])" "\nCopyright (c) \\1" text "\n${text}")
  string(REPLACE "\n " "\n" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

copyright_holders("build-web/site/lettervloed.*.wasm" FONT_COPYRIGHT)
copyright_licence(OFL-1.1 FONT_LICENCE)
set(DICTIONARY_FILE "")
set(DICTIONARY_NOTICE "")
set(words_args "")
if(DUTCH_WORDS)
  set(DICTIONARY_FILE woorden.txt)
  copyright_holders("build-web/site/woorden.*.txt" DICTIONARY_COPYRIGHT)
  copyright_licence(BSD-3-clause DICTIONARY_LICENCE)
  set(DICTIONARY_NOTICE "Lettervloed's whole dictionary (\"hele woordenboek\"): the words of twelve
letters of OpenTaal's Dutch word list (https://www.opentaal.org/, Debian
package wdutch), under the BSD licence.

${DICTIONARY_COPYRIGHT}

${DICTIONARY_LICENCE}")
  file(CONFIGURE OUTPUT woorden_notice.txt CONTENT "${DICTIONARY_NOTICE}\n" @ONLY)
  set(words_args -DWORDS=${DUTCH_WORDS} -DWORDS_NOTICE=${CMAKE_CURRENT_BINARY_DIR}/woorden_notice.txt)
else()
  message(STATUS "No /usr/share/dict/nederlands (Debian package wdutch): "
    "the page is built without the whole dictionary")
endif()

include(ExternalProject)
set(HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)
set(HOST_APP_FILES ${HOST_TOOLS_DIR}/app/icon-192.png ${HOST_TOOLS_DIR}/app/icon-512.png
  ${HOST_TOOLS_DIR}/app/favicon.png ${HOST_TOOLS_DIR}/app/manifest.webmanifest)
set(host_outputs ${HOST_TOOLS_DIR}/terminus_cp437.cpp ${HOST_APP_FILES})
if(DICTIONARY_FILE)
  list(APPEND host_outputs ${HOST_TOOLS_DIR}/woorden.txt)
endif()
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools
  BINARY_DIR ${HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${HOST_CXX} -DCMAKE_BUILD_TYPE=Release
    -DLETTERVLOED_WERROR=${LETTERVLOED_WERROR} -DTERMINUS_PCF=${TERMINUS_PCF} ${words_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_outputs})
