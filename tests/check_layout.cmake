# The shape of src/ (run with -DROOT=<src folder>):
#   -DCHECK=layers   fails when a file of src/ui includes a header of a folder above its own. The
#                    folders, from the bottom: common (message and input windows, shared parts, what
#                    other windows may ask of the main window), dialogs (include only common), extras
#                    (common and dialogs), then main, loan and portfolio (anything below them; loan
#                    never includes main, portfolio includes only common, dialogs and extras). A
#                    folder of src/ui that holds C++ files but is not in the table
#                    fails too, so that a new folder is given its place.
#   -DCHECK=lengths  fails when a C++ file of src/ (.cpp, .h, .in) has more than 600 lines, or a
#                    function of a .cpp file more than 100.
#
# How a function is measured (a simple brace match, enough for code formatted by .clang-format):
# comments, string and character literals and preprocessor lines are dropped; then every "{" met
# outside a function opens a namespace or a class/struct/enum/union body (looked into: the member
# functions count on their own), a function body (its head since the last ";", "{" or "}" holds a
# "(" and no "=" before it: a definition, a constructor with its initialiser list, a lambda or
# a brace initialiser of a variable at namespace scope does not count as one), or anything else
# (a table of values, skipped). A function's lines are counted from the first line of its head
# (its template line, return type and signature, however many lines it spans) to the line of its
# closing brace; the lambdas and local classes inside it are part of it. Blank lines and comments
# between functions belong to none.
cmake_minimum_required(VERSION 3.20)

set(MAX_FILE_LINES 600)
set(MAX_FUNCTION_LINES 100)

# ---- layers ----

# The rank of a folder of src/ui; a file may include headers of its own rank or below.
function(ui_rank folder out)
  if(folder STREQUAL "common")
    set(${out} 0 PARENT_SCOPE)
  elseif(folder STREQUAL "dialogs")
    set(${out} 1 PARENT_SCOPE)
  elseif(folder STREQUAL "extras")
    set(${out} 2 PARENT_SCOPE)
  elseif(folder STREQUAL "main" OR folder STREQUAL "loan" OR folder STREQUAL "portfolio")
    set(${out} 3 PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(check_layers)
  set(_bad "")
  file(GLOB_RECURSE _files RELATIVE ${ROOT}/ui ${ROOT}/ui/*.h ${ROOT}/ui/*.cpp)
  list(SORT _files)
  foreach(rel IN LISTS _files)
    string(REGEX MATCH "^[^/]+" _folder "${rel}")
    if(_folder STREQUAL rel)
      list(APPEND _bad "ui/${rel}: a C++ file belongs in one of the folders of src/ui")
      continue()
    endif()
    ui_rank(${_folder} _rank)
    if(_rank STREQUAL "")
      list(APPEND _bad "ui/${rel}: the folder ui/${_folder} has no place in tests/check_layout.cmake")
      continue()
    endif()
    file(STRINGS ${ROOT}/ui/${rel} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"ui/")
    foreach(line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"]*\"ui/([^/\"]+)/.*$" "\\1" _to "${line}")
      ui_rank(${_to} _toRank)
      if(_toRank STREQUAL "")
        list(APPEND _bad "ui/${rel}: ${line} (not a folder of src/ui with a place)")
      elseif(_toRank GREATER _rank)
        list(APPEND _bad "ui/${rel}: ${line} (${_to} is above ${_folder})")
      elseif(_folder STREQUAL "loan" AND _to STREQUAL "main")
        list(APPEND _bad "ui/${rel}: ${line} (the loan window does not reach into the main window)")
      elseif(_folder STREQUAL "portfolio" AND NOT _to MATCHES "^(common|dialogs|extras|portfolio)$")
        list(APPEND _bad "ui/${rel}: ${line} (the portfolio window includes only common, dialogs and extras)")
      endif()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n" _text)
    message(FATAL_ERROR "Includes of src/ui that go up a layer:\n${_text}")
  endif()
  message(STATUS "src/ui: every include goes to its own layer or below")
endfunction()

# ---- lengths ----

# The lines of a C++ file reduced to what the brace match needs, one list item per line:
# "{" "}" "(" ")" "=" ";", "$" for namespace/extern, "%" for class/struct/enum/union, "w" for
# any other word. Comments, literals and preprocessor lines are gone.
function(reduced_lines file out)
  file(READ ${file} _text)
  string(REPLACE "\r" "" _text "${_text}")
  string(REPLACE "\\\\" "__" _text "${_text}")
  string(REPLACE "\\\"" "_Q" _text "${_text}")
  string(REPLACE "\\'" "_A" _text "${_text}")
  # Digit separators (100'000).
  string(REGEX REPLACE "([0-9])'([0-9])" "\\1\\2" _text "${_text}")
  string(REGEX REPLACE "([0-9])'([0-9])" "\\1\\2" _text "${_text}")
  # Whichever of a string, a character and a comment starts first on a line hides the others.
  string(REGEX REPLACE "\"[^\"\n]*\"|'[^'\n]*'|//[^\n]*" " " _text "${_text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" _text "${_text}")
  # Access labels and the Qt markers in a class body end a head as ";" does.
  string(REGEX REPLACE "(public|protected|private|signals|Q_SIGNALS)([ \t]+(slots|Q_SLOTS))?[ \t]*:([^:])" ";\\4"
                       _text "${_text}")
  string(REGEX REPLACE "(Q_OBJECT|Q_GADGET)" ";" _text "${_text}")
  string(REGEX REPLACE "operator[ \t]*[^A-Za-z0-9_ \t\n(]+" "operator" _text "${_text}")
  string(REGEX REPLACE "==|!=|<=|>=" " " _text "${_text}")
  string(REGEX REPLACE "(^|[^A-Za-z0-9_])(namespace|extern)([^A-Za-z0-9_])" "\\1$\\3" _text "${_text}")
  string(REGEX REPLACE "(^|[^A-Za-z0-9_])(class|struct|enum|union)([^A-Za-z0-9_])" "\\1%\\3" _text "${_text}")
  string(REGEX REPLACE "[A-Za-z0-9_]+" "w" _text "${_text}")
  string(REGEX REPLACE "[^{}()=;$%w\n]" "" _text "${_text}")
  string(REPLACE ";" "s" _text "${_text}")
  string(REPLACE "\n" ";" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# Appends "file:line: name (N lines)" to the list out for every function longer than the limit.
function(long_functions file out)
  reduced_lines(${file} _lines)
  set(_found "")
  set(_stack "")    # the open namespace and class bodies ("S")
  set(_body "")     # "F" inside a function body, "D" inside another block
  set(_depth 0)     # braces open inside that body
  set(_head "")     # the head since the last ; { }
  set(_headLine 0)  # the line on which it starts
  set(_lineNo 0)
  foreach(line IN LISTS _lines)
    math(EXPR _lineNo "${_lineNo} + 1")
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX MATCHALL "." _chars "${line}")
    foreach(c IN LISTS _chars)
      if(NOT _body STREQUAL "")
        if(c STREQUAL "{")
          math(EXPR _depth "${_depth} + 1")
        elseif(c STREQUAL "}")
          math(EXPR _depth "${_depth} - 1")
          if(_depth EQUAL 0)
            if(_body STREQUAL "F")
              math(EXPR _length "${_lineNo} - ${_headLine} + 1")
              if(_length GREATER MAX_FUNCTION_LINES)
                list(APPEND _found "${file}:${_headLine}: a function of ${_length} lines")
              endif()
            endif()
            set(_body "")
            set(_head "")
          endif()
        endif()
        continue()
      endif()
      if(c STREQUAL "s")
        set(_head "")
      elseif(c STREQUAL "}")
        if(_stack)
          list(POP_BACK _stack)
        endif()
        set(_head "")
      elseif(c STREQUAL "{")
        if(_head STREQUAL "")
          set(_headLine ${_lineNo})
        endif()
        string(FIND "${_head}" "(" _paren)
        string(FIND "${_head}" "=" _equals)
        if(_head MATCHES "[$]" OR (_head MATCHES "%" AND _paren EQUAL -1))
          list(APPEND _stack "S")
          set(_head "")
        elseif(_paren GREATER -1 AND (_equals EQUAL -1 OR _equals GREATER _paren))
          set(_body "F")
          set(_depth 1)
        else()
          set(_body "D")
          set(_depth 1)
        endif()
      else()
        if(_head STREQUAL "")
          set(_headLine ${_lineNo})
        endif()
        string(APPEND _head "${c}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

function(check_lengths)
  set(_bad "")
  file(GLOB_RECURSE _files ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.in)
  list(SORT _files)
  foreach(f IN LISTS _files)
    file(READ ${f} _text)
    string(REGEX MATCHALL "\n" _newlines "${_text}")
    list(LENGTH _newlines _count)
    if(_count GREATER MAX_FILE_LINES)
      list(APPEND _bad "${f}: ${_count} lines (at most ${MAX_FILE_LINES})")
    endif()
    if(f MATCHES "\\.cpp$")
      long_functions(${f} _long)
      list(APPEND _bad ${_long})
    endif()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n" _text)
    message(FATAL_ERROR
            "src/ has files over ${MAX_FILE_LINES} lines or functions over ${MAX_FUNCTION_LINES} lines:\n${_text}")
  endif()
  message(STATUS "src/: no file over ${MAX_FILE_LINES} lines, no function over ${MAX_FUNCTION_LINES}")
endfunction()

if(NOT ROOT)
  message(FATAL_ERROR "check_layout.cmake: -DROOT=<the src folder>")
endif()
if(CHECK STREQUAL "layers")
  check_layers()
elseif(CHECK STREQUAL "lengths")
  check_lengths()
else()
  message(FATAL_ERROR "check_layout.cmake: -DCHECK=layers or -DCHECK=lengths")
endif()
