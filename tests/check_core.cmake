# The core folders (support, deposit, calculators, qr) take typed values and return typed results:
#   -DCHECK=includes  fails when one of them includes a widget or GUI header;
#   -DCHECK=messages  fails when one of them shows a message itself: the core returns what it could
#                     not read, and only the windows (ui/common/convertmessages.h) and the command
#                     line show it.
function(check_core_files regex what)
  set(_bad "")
  foreach(dir support deposit calculators qr)
    file(GLOB_RECURSE _files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    foreach(f IN LISTS _files)
      file(STRINGS ${f} _lines REGEX "${regex}")
      if(_lines)
        list(APPEND _bad "${f}: ${_lines}")
      endif()
    endforeach()
  endforeach()
  if(_bad)
    message(FATAL_ERROR "Core folders ${what}:\n${_bad}")
  endif()
  message(STATUS "core folders: none ${what}")
endfunction()

if(CHECK STREQUAL "includes")
  check_core_files("^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets|QtGui|QWidget|QApplication|QMessageBox|QDialog|QPainter|QImage|QPixmap|QLabel|QMainWindow|QGuiApplication)"
                   "include GUI headers")
elseif(CHECK STREQUAL "messages")
  check_core_files("(convertmessages\\.h|ConvertMessageHandler|ShowConvertMessages?|ConvertErrorHandler|ReportConvertMessage|ShowConvertError|ReportDiagnostics)"
                   "show conversion messages")
else()
  message(FATAL_ERROR "check_core.cmake: -DCHECK=includes or -DCHECK=messages")
endif()
