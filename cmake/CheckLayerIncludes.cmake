# Fails when a file of layer LAYER includes a header of a higher layer, or, in a layer free of
# widgets (QT_FOLDERS given), a header of QtGui or QtWidgets or one of the layer's views (the
# files of its folder that belong to the widget library above it).
# -DLAYER=base -DHIGHER=catalogue,playback,shell -DSOURCES=a.cpp,a.h,... -DSTAMP=<file to touch>
# [-DVIEWS=catalogue/views/PlayList.h,... (paths from the top)
#  -DQT_FOLDERS=<the include folders of QtGui and QtWidgets>]
# An include names a layer by its folder, possibly reached through "../" ("catalogue/TAVList.h",
# <catalogue/TAVList.h>, "../catalogue/TAVList.h"); a file next to the includer is never a layer.
# A Qt header is named by module (<QtGui/QFont>, <QtWidgets>) or by class (<QFont>, found in one
# of QT_FOLDERS); a view by its path from the top, possibly reached through "../".

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" higher "${HIGHER}")
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "," ", " higher_text "${HIGHER}")
string(REPLACE ";" "|" alternatives "${higher}")
set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*(${alternatives})/")
string(REPLACE "," ";" views "${VIEWS}")
string(REPLACE "," ";" qt_folders "${QT_FOLDERS}")
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")

# Whether Included (as an #include names it) is a header of QtGui or QtWidgets or a view.
function(widget_header included out)
  set(refused FALSE)
  if(included MATCHES "^Qt(Gui|Widgets)(/|$)")
    set(refused TRUE)
  elseif(NOT included MATCHES "/")
    foreach(folder IN LISTS qt_folders)
      if(EXISTS "${folder}/${included}")
        set(refused TRUE)
      endif()
    endforeach()
  endif()
  string(REGEX REPLACE "^(\\.\\./)+" "" from_top "${included}")
  if(from_top IN_LIST views)
    set(refused TRUE)
  endif()
  set(${out} ${refused} PARENT_SCOPE)
endfunction()

set(offences "")
set(widget_offences "")
foreach(file IN LISTS sources)
  file(STRINGS "${file}" lines REGEX "#[ \t]*include")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" shown)
    if(line MATCHES "${pattern}")
      string(APPEND offences "\n  ${file}: ${shown}")
    endif()
    if(DEFINED QT_FOLDERS AND line MATCHES "${include_pattern}")
      widget_header("${CMAKE_MATCH_1}" refused)
      if(refused)
        string(APPEND widget_offences "\n  ${file}: ${shown}")
      endif()
    endif()
  endforeach()
endforeach()

set(message "")
if(offences)
  string(APPEND message "The ${LAYER} layer may use only the layers below it; these includes "
         "reach up into ${higher_text}:${offences}\n")
endif()
if(widget_offences)
  string(APPEND message "The ${LAYER} layer is free of widgets: it may include no header of "
         "QtGui or QtWidgets and none of its views or widget-bound files; these includes do:${widget_offences}\n")
endif()
if(message)
  message(FATAL_ERROR "${message}")
endif()
file(TOUCH "${STAMP}")
