# Run by the build after the page is linked (cmake -P): marks the page's script as one whose
# every function runs while the page starts, so that the browser compiles all of it while the
# script is still arriving, away from the page's own thread, instead of one function at a time
# on that thread as each is first called (most of them are, before the first frame). Browsers
# that do not know the mark read it as a comment.
#
#   -DSCRIPT=index.js
cmake_minimum_required(VERSION 3.25)
set(mark "//# allFunctionsCalledOnLoad")
file(READ ${SCRIPT} text)
string(FIND "${text}" "${mark}\n" at)
if(NOT at EQUAL 0)
  file(WRITE ${SCRIPT} "${mark}\n${text}")
endif()
