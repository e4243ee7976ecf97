# Compiles one include the way a source of a module is compiled (with that module's include
# paths, read from FLAGS) and checks the answer: ALLOWED must compile, FORBIDDEN must fail
# because the compiler cannot find it. FORBIDDEN has to exist under SOURCE_DIR/src, so a case
# cannot pass only because the header was renamed.
#   cmake -DCXX=... -DFLAGS=... -DSOURCE_DIR=... -DWORK=... -DALLOWED=a/b.hpp -DFORBIDDEN=c/d.hpp -P check_include.cmake

if(NOT EXISTS "${SOURCE_DIR}/src/${FORBIDDEN}")
  message(FATAL_ERROR "the case names ${FORBIDDEN}, which is not in src/: update the case")
endif()
file(MAKE_DIRECTORY "${WORK}")

function(compile header result output)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  set(probe "${WORK}/${stem}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only "@${FLAGS}" "${probe}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

compile("${ALLOWED}" rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ALLOWED} should compile with these include paths and does not:\n${out}")
endif()

compile("${FORBIDDEN}" rc out)
if(rc EQUAL 0)
  message(FATAL_ERROR "${FORBIDDEN} compiled: the include paths let this module reach past its layers")
endif()
if(NOT out MATCHES "${FORBIDDEN}(: No such file or directory|' file not found)")
  message(FATAL_ERROR "${FORBIDDEN} failed for another reason than not being found:\n${out}")
endif()
message(STATUS "${FORBIDDEN}: not found, as it should be")
