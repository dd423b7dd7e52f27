# CI builds with WOB_WERROR=ON (tools/setup/test.sh), so a warning fails the build there and the
# tree stays warning-free; a developer's own build only shows them.
option(WOB_WERROR "Treat compiler warnings as errors" OFF)

function(wob_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(WOB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
