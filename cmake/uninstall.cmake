# Run by the uninstall target: removes the files that the last install put in place, as
# install_manifest.txt lists them, under the DESTDIR that install used, and then the
# program's own folders (those named mosaiko, and what is inside them) that are left empty.
# Folders that other programs share, such as bin or share/icons, stay.
set(manifest "${MOSAIKO_BUILD_DIR}/install_manifest.txt")
set(place "${MOSAIKO_BUILD_DIR}/install_place.txt")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${place}")
  message(FATAL_ERROR "Nothing to uninstall: ${MOSAIKO_BUILD_DIR} holds no record of an install.")
endif()
# Two lines, both possibly empty: the DESTDIR, then the prefix.
file(READ "${place}" place_text)
string(REGEX MATCH "^([^\n]*)\n([^\n]*)\n$" matched "${place_text}")
if(NOT matched)
  message(FATAL_ERROR "${place} is not the record of an install.")
endif()
set(destdir "${CMAKE_MATCH_1}")
set(prefix "${CMAKE_MATCH_2}")

file(STRINGS "${manifest}" installed)
set(folders)
foreach(file IN LISTS installed)
  set(path "${destdir}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
  # The folders between the prefix and the file, deepest first.
  file(RELATIVE_PATH relative "${destdir}${prefix}" "${path}")
  get_filename_component(relative "${relative}" DIRECTORY)
  if(relative MATCHES "^\\.\\.(/|$)")
    continue()
  endif()
  while(relative MATCHES "(^|/)mosaiko(/|$)")
    list(APPEND folders "${relative}")
    get_filename_component(relative "${relative}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deeper folders first, so that a parent is empty once its children are gone.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  # rmdir removes a folder only when it is empty.
  execute_process(COMMAND rmdir -- "${destdir}${prefix}/${folder}" OUTPUT_QUIET ERROR_QUIET)
endforeach()
