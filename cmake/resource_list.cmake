# The one reader of res/resources.list, for the builds and the scripts that compile
# it: each line TYPE NAME FILE, blank lines and lines starting with # skipped.

# The list's entries in order, each as TYPE:NAME:FILE.
function(read_resource_list list out)
  file(STRINGS "${list}" lines)
  set(entries "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    separate_arguments(fields UNIX_COMMAND "${line}")
    list(LENGTH fields n)
    if(NOT n EQUAL 3)
      message(FATAL_ERROR "${list}: want TYPE NAME FILE, got: ${line}")
    endif()
    list(JOIN fields ":" entry)
    list(APPEND entries "${entry}")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# The files the list names, with the list's folder in front: what a build of it
# depends on.
function(resource_list_files list out)
  read_resource_list("${list}" entries)
  get_filename_component(base "${list}" DIRECTORY)
  set(files "")
  foreach(entry IN LISTS entries)
    split_resource_entry("${entry}" type name file)
    list(APPEND files "${base}/${file}")
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The TYPE, NAME and FILE of one entry.
macro(split_resource_entry entry type name file)
  string(REPLACE ":" ";" _resource_fields "${entry}")
  list(GET _resource_fields 0 ${type})
  list(GET _resource_fields 1 ${name})
  list(GET _resource_fields 2 ${file})
endmacro()
