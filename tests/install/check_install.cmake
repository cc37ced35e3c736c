# Installs the build into a temporary prefix and checks what a desktop expects to find there:
# the program, the desktop entry, the icons, the AppStream metainfo, the MIME type and the manual
# page, with the validators of the freedesktop.org formats.
#   cmake -DBUILD=<build folder> -DAPP_ID=<id> -DVERSION=<x.y.z> -DRELEASE_DATE=<yyyy-mm-dd> -P check_install.cmake
foreach(var BUILD APP_ID VERSION RELEASE_DATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE tmp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(prefix ${tmp}/prefix)
set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${tmp})
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(expected
    bin/zinsora
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/zinsora.xml
    share/icons/hicolor/scalable/apps/zinsora.svg
    share/man/man1/zinsora.1.gz
    share/doc/zinsora/copyright)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zinsora.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file})
    fail("missing ${file}")
  endif()
endforeach()
# The installed program runs from its new place (no display needed for --version).
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${prefix}/bin/zinsora --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "zinsora ${VERSION}\n")
  fail("bin/zinsora --version gives ${rc}: ${out}${err}")
endif()

# The PNG icons have the sizes their folders promise (the IHDR chunk: width and height at 16..23).
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${prefix}/share/icons/hicolor/${size}x${size}/apps/zinsora.png)
  if(EXISTS ${png})
    file(READ ${png} head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 32 16 dims)
    string(SUBSTRING "${dims}" 0 8 wh)
    string(SUBSTRING "${dims}" 8 8 hh)
    math(EXPR w "0x${wh}")
    math(EXPR h "0x${hh}")
    if(NOT w EQUAL size OR NOT h EQUAL size)
      fail("${size}x${size}/apps/zinsora.png is ${w}x${h}")
    endif()
  endif()
endforeach()

# The desktop entry: valid, Russian, opening calculation files with the installed program.
set(desktop ${prefix}/share/applications/${APP_ID}.desktop)
execute_process(COMMAND desktop-file-validate ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error")
  fail("desktop-file-validate:\n${out}")
endif()
file(READ ${desktop} entry)
foreach(line "Exec=zinsora %f" "Icon=zinsora" "Categories=Office;Finance;"
             "MimeType=application/x-zinsora-calculation;" "Name=Проценты по вкладам и кредитам")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    fail("the desktop entry lacks \"${line}\"")
  endif()
endforeach()

# The AppStream metainfo: valid without the network, with this version and its date.
set(metainfo ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
execute_process(COMMAND appstreamcli validate --no-net --pedantic ${metainfo}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("appstreamcli validate:\n${out}")
endif()
file(READ ${metainfo} component)
string(FIND "${component}" "<release version=\"${VERSION}\" date=\"${RELEASE_DATE}\"/>" at)
if(at LESS 0)
  fail("the metainfo has no release ${VERSION} of ${RELEASE_DATE}")
endif()
foreach(text "<project_license>GPL-3.0-or-later</project_license>" "<metadata_license>CC0-1.0</metadata_license>"
             "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
  string(FIND "${component}" "${text}" at)
  if(at LESS 0)
    fail("the metainfo lacks ${text}")
  endif()
endforeach()

# The MIME type: the database built from the installed package maps *.zsr to it.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${prefix}/share/mime RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(READ ${prefix}/share/mime/globs2 globs)
  if(NOT rc EQUAL 0 OR NOT globs MATCHES "application/x-zinsora-calculation:\\*\\.zsr")
    fail("update-mime-database (${rc}) does not map *.zsr:\n${out}\n${globs}")
  endif()
endif()

# The manual page: troff without warnings, naming this version and every mode.
find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND gzip -dc ${prefix}/share/man/man1/zinsora.1.gz OUTPUT_FILE ${tmp}/zinsora.1)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbu -ww -K utf8 ${tmp}/zinsora.1
                  RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    fail("groff on the manual page (${rc}):\n${out}")
  endif()
  string(REPLACE "−" "-" page "${page}") # "\-" is typeset as a minus sign
  string(REPLACE "‐" "-" page "${page}")
  foreach(text "zinsora ${VERSION}" "--report" "--loan" "--qr" "--help" "--version" "--json")
    string(FIND "${page}" "${text}" at)
    if(at LESS 0)
      fail("the manual page does not mention ${text}")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE ${tmp})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "installed layout is complete and valid")
