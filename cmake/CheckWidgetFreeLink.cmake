# Fails when loading the shared library LIBRARY loads Qt's GUI or widgets library, or a library
# it needs cannot be found (what that one would load is then unknown).
# -DLIBRARY=<path of the library>

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ldd "${LIBRARY}" OUTPUT_VARIABLE loaded ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd could not list what ${LIBRARY} loads:\n${errors}")
endif()
if(loaded MATCHES "not found")
  message(FATAL_ERROR "${LIBRARY} needs a library that cannot be found:\n${loaded}")
endif()
string(REGEX MATCHALL "libQt6(Gui|Widgets)[^ \t\n]*" refused "${loaded}")
if(refused)
  list(REMOVE_DUPLICATES refused)
  string(REPLACE ";" ", " refused "${refused}")
  message(FATAL_ERROR "${LIBRARY} is free of widgets, but loading it loads ${refused}:\n${loaded}")
endif()
get_filename_component(name "${LIBRARY}" NAME)
message(STATUS "${name} loads neither Qt's GUI nor its widgets")
