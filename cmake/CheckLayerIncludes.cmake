# Fails when a file of layer LAYER includes a header of a higher layer.
# -DLAYER=base -DHIGHER=catalogue,playback,shell -DSOURCES=a.cpp,a.h,... -DSTAMP=<file to touch>
# An include names a layer by its folder, possibly reached through "../" ("catalogue/TAVList.h",
# <catalogue/TAVList.h>, "../catalogue/TAVList.h"); a file next to the includer is never a layer.

string(REPLACE "," ";" higher "${HIGHER}")
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "," ", " higher_text "${HIGHER}")
string(REPLACE ";" "|" alternatives "${higher}")
set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*(${alternatives})/")

set(offences "")
foreach(file IN LISTS sources)
  file(STRINGS "${file}" lines REGEX "#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}")
      string(STRIP "${line}" line)
      string(APPEND offences "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR
    "The ${LAYER} layer may use only the layers below it; these includes reach up into "
    "${higher_text}:${offences}")
endif()
file(TOUCH "${STAMP}")
