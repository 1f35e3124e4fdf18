# Turns res/resources.list into a resource script for windres, for the Windows build:
#   cmake -DLIST=res/resources.list -DOUT=quib.rc -DVERSION=1.2.3 -P windows_rc.cmake
# BITMAP and GROUP_ICON lines name a .bmp or .ico file that windres reads itself (it
# makes the icon group and its icons); the VERSION line's Key=Value file becomes the
# version block, its numbers from VERSION, as cmake/embed_resources.cmake makes it.

cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/resource_list.cmake)

get_filename_component(base "${LIST}" DIRECTORY)
string(REPLACE "." "," numbers "${VERSION}.0")
set(script "// Made from resources.list by cmake/windows_rc.cmake.\n")
read_resource_list("${LIST}" entries)
foreach(entry IN LISTS entries)
  split_resource_entry("${entry}" type name file)
  set(path "${base}/${file}")
  if(type STREQUAL "BITMAP")
    string(APPEND script "${name} BITMAP \"${path}\"\n")
  elseif(type STREQUAL "GROUP_ICON")
    string(APPEND script "${name} ICON \"${path}\"\n")
  elseif(type STREQUAL "VERSION")
    file(STRINGS "${path}" pairs REGEX "^[^#].*=")
    set(values "")
    foreach(pair IN LISTS pairs)
      string(REPLACE "@VERSION@" "${VERSION}" pair "${pair}")
      string(FIND "${pair}" "=" at)
      string(SUBSTRING "${pair}" 0 ${at} key)
      math(EXPR after "${at} + 1")
      string(SUBSTRING "${pair}" ${after} -1 value)
      string(REPLACE "\"" "\"\"" value "${value}")
      string(APPEND values "      VALUE \"${key}\", \"${value}\"\n")
    endforeach()
    string(APPEND script
      "${name} VERSIONINFO\n"
      "FILEVERSION ${numbers}\nPRODUCTVERSION ${numbers}\n"
      "FILEFLAGSMASK 0x3F\nFILEFLAGS 0\nFILEOS 0x40004\nFILETYPE 1\nFILESUBTYPE 0\n"
      "BEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904b0\"\n    BEGIN\n"
      "${values}"
      "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n  END\nEND\n")
  else()
    message(FATAL_ERROR "${LIST}: the Windows build has no rule for ${type} resources")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
