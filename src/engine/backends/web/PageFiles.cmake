# Run by the build after the page is linked (cmake -P): lists every file of the page's folder
# with its SHA-256 and writes the service worker that keeps them, its cache named by their
# contents. The list is made from what the build put in the folder, so any file a later build
# adds there is kept too.
#
#   -DPAGE_DIR=folder of the page  -DTEMPLATE=service-worker.js.in  -DBRIXA_BUILD_ID=id
cmake_minimum_required(VERSION 3.25)
set(worker sw.js)
file(GLOB_RECURSE files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM files ${worker})
list(SORT files)
set(entries "")
set(all "")
foreach(name IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${name} digest)
  string(APPEND entries "  '${name}': '${digest}',\n")
  string(APPEND all "${name} ${digest}\n")
endforeach()
string(SHA256 BRIXA_PAGE_VERSION "${all}")
string(SUBSTRING ${BRIXA_PAGE_VERSION} 0 16 BRIXA_PAGE_VERSION)
string(REGEX REPLACE ",\n$" "" BRIXA_PAGE_FILES "${entries}")
configure_file(${TEMPLATE} ${PAGE_DIR}/${worker} @ONLY)
