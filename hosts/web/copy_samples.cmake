# Copies the sample pictures into the site and lists them in samples/index.json, which the
# page reads to know what to fetch.
file(GLOB pictures ${SAMPLES}/*.bmp)
list(SORT pictures)
set(names "")
foreach(picture IN LISTS pictures)
  get_filename_component(name ${picture} NAME)
  file(COPY ${picture} DESTINATION ${SITE}/samples)
  list(APPEND names "\"${name}\"")
endforeach()
list(JOIN names ", " joined)
file(WRITE ${SITE}/samples/index.json "[${joined}]\n")
