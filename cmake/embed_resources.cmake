# Turns res/resources.list into a C++ table of the resources' bytes.
# Each line of the list: TYPE NAME FILE, where TYPE and NAME are numbers or words
# (TYPE may be BITMAP, ICON, GROUP_ICON or VERSION) and FILE is relative to the list.
# Blank lines and lines starting with # are skipped.
#
# Some types are compiled from their file rather than copied:
#   BITMAP      a .bmp file; the resource is the packed bitmap behind its 14-byte file
#               header, as resource compilers store bitmaps.
#   GROUP_ICON  a .ico file; each of its images becomes an ICON resource (numbered
#               from 1) and the group, under NAME, lists them by those numbers.
#   VERSION     a text file of Key=Value lines (@VERSION@ stands for the project's
#               version); the resource is the version block made from them.
#   cmake -DLIST=... -DOUT=... -DVERSION=1.2.3 -P embed_resources.cmake

cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/resource_formats.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/resource_list.cmake)

function(resource_type_id word out)
  set(known_BITMAP 2)
  set(known_ICON 3)
  set(known_GROUP_ICON 14)
  set(known_VERSION 16)
  if(DEFINED known_${word})
    set(${out} ${known_${word}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(id_fields value id_var name_var)
  if(value MATCHES "^[0-9]+$")
    set(${id_var} ${value} PARENT_SCOPE)
    set(${name_var} "nullptr" PARENT_SCOPE)
  else()
    set(${id_var} 0 PARENT_SCOPE)
    set(${name_var} "\"${value}\"" PARENT_SCOPE)
  endif()
endfunction()

set(arrays "")
set(records "")
set(count 0)

# Appends one resource of the given type and name fields with the bytes in hex.
macro(add_resource type_id type_name res_id res_name hex)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "alignas(4) const unsigned char kData${count}[] = {${bytes}};\n")
  string(APPEND records "    {${type_id}, ${type_name}, ${res_id}, ${res_name}, kData${count}, ${size}},\n")
  math(EXPR count "${count} + 1")
endmacro()

get_filename_component(base "${LIST}" DIRECTORY)
read_resource_list("${LIST}" entries)
set(next_icon_id 1)
foreach(entry IN LISTS entries)
  split_resource_entry("${entry}" type name file)
  resource_type_id("${type}" type_number)
  if(type_number STREQUAL "")
    id_fields("${type}" type_id type_name)
  else()
    set(type_id ${type_number})
    set(type_name "nullptr")
  endif()
  id_fields("${name}" res_id res_name)
  set(path "${base}/${file}")
  file(READ "${path}" hex HEX)
  if(type STREQUAL "BITMAP")
    bitmap_file_to_dib("${path}" "${hex}" hex)
  elseif(type STREQUAL "GROUP_ICON")
    icon_file_to_group("${path}" "${hex}" ${next_icon_id} images group)
    foreach(image IN LISTS images)
      add_resource(3 nullptr ${next_icon_id} nullptr "${image}")
      math(EXPR next_icon_id "${next_icon_id} + 1")
    endforeach()
    set(hex "${group}")
  elseif(type STREQUAL "VERSION")
    version_text_to_block("${path}" "${VERSION}" hex)
  endif()
  add_resource(${type_id} ${type_name} ${res_id} ${res_name} "${hex}")
endforeach()

if(count EQUAL 0)
  set(table "const ResourceRecord kResourceTable[] = {{0, nullptr, 0, nullptr, nullptr, 0}};\nconst size_t kResourceTableSize = 0;\n")
else()
  set(table "const ResourceRecord kResourceTable[] = {\n${records}};\nconst size_t kResourceTableSize = ${count};\n")
endif()

file(WRITE "${OUT}.tmp" "// Generated from res/resources.list by cmake/embed_resources.cmake.\n#include \"kernel/resource_table.h\"\n\nnamespace kernel {\nnamespace {\n${arrays}}  // namespace\n\n${table}\n}  // namespace kernel\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
