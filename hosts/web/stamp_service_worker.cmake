# Writes the site's service worker (SITE/service-worker.js, from TEMPLATE) with the list of
# the site's files and a build name made from their contents, so that a new build of the site
# replaces the one a browser keeps, and an unchanged one does not.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(contents "")
set(listed "\"./\"")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND listed ",\n  \"${file}\"")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 MOSAIKO_SITE_BUILD)
set(MOSAIKO_SITE_FILES "${listed}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
