# The warnings of our own targets (never of the toolkit's or other libraries' headers, which come
# in as system includes). ZINSORA_WERROR turns them into errors (CI).
function(zinsora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(ZINSORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
