# Builds the Debian package into a temporary folder (cpack -G DEB) and checks it: named and
# versioned as the project, its dependencies found from the linked libraries (the Qt 6 ones
# among them), and the installed layout under /usr.
#   cmake -DBUILD=<build folder> -DVERSION=<x.y.z> -DAPP_ID=<id> -P check_package.cmake
foreach(var BUILD VERSION APP_ID)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
get_filename_component(bin ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${bin} REQUIRED)

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE tmp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${tmp}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${tmp}/zinsora_*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  file(REMOVE_RECURSE ${tmp})
  message(FATAL_ERROR "cpack failed (${rc}), packages: ${debs}\n${out}")
endif()

set(failures "")
execute_process(COMMAND dpkg-deb --field ${debs} Package Version Depends Section Maintainer
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
message(STATUS "package fields:\n${fields}")
foreach(pattern "Package: zinsora\n" "Version: ${VERSION}\n" "Depends: [^\n]*libqt6core6"
                "Depends: [^\n]*libqt6gui6" "Depends: [^\n]*libqt6widgets6" "Depends: [^\n]*libqt6network6"
                "Depends: [^\n]*libc6" "Maintainer: [^\n]+<[^\n]+@")
  if(NOT fields MATCHES "${pattern}")
    list(APPEND failures "the control fields do not match \"${pattern}\"")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
foreach(file usr/bin/zinsora usr/share/applications/${APP_ID}.desktop usr/share/metainfo/${APP_ID}.metainfo.xml
             usr/share/mime/packages/zinsora.xml usr/share/icons/hicolor/48x48/apps/zinsora.png
             usr/share/icons/hicolor/scalable/apps/zinsora.svg usr/share/man/man1/zinsora.1.gz
             usr/share/doc/zinsora/copyright)
  string(FIND "${contents}" " ./${file}\n" at)
  if(at LESS 0)
    list(APPEND failures "the package lacks /${file}")
  endif()
endforeach()

# The copyright file is in the machine-readable format and names the licence.
execute_process(COMMAND dpkg-deb --fsys-tarfile ${debs} OUTPUT_FILE ${tmp}/data.tar)
execute_process(COMMAND tar -xOf ${tmp}/data.tar ./usr/share/doc/zinsora/copyright OUTPUT_VARIABLE copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3.0-or-later\n")
  list(APPEND failures "the copyright file is not machine-readable GPL-3.0-or-later:\n${copyright}")
endif()

file(REMOVE_RECURSE ${tmp})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
