# Run by the build after the page is linked (cmake -P) on the page's script:
#
# - marks it as one whose every function runs while the page starts, so that the browser
#   compiles all of it while the script is still arriving, away from the page's own thread,
#   instead of one function at a time on that thread as each is first called (most of them
#   are, before the first frame). Browsers that do not know the mark read it as a comment.
# - gives the file system's error type the error prototype without making an error for it:
#   making that error cost 3 to 4 ms of the page's start before the game's code could be
#   started (the browser read the whole script again for its source positions). The file
#   system's errors are told apart by their numbers, never by their stacks.
#
#   -DSCRIPT=index.js
cmake_minimum_required(VERSION 3.25)
set(mark "//# allFunctionsCalledOnLoad")
file(READ ${SCRIPT} text)
set(changed FALSE)
string(FIND "${text}" "${mark}\n" at)
if(NOT at EQUAL 0)
  set(text "${mark}\n${text}")
  set(changed TRUE)
endif()
set(made "FS.ErrnoError.prototype=new Error;")
set(plain "FS.ErrnoError.prototype=Object.create(Error.prototype);")
string(FIND "${text}" "${made}" at)
if(NOT at EQUAL -1)
  string(REPLACE "${made}" "${plain}" text "${text}")
  set(changed TRUE)
else()
  string(FIND "${text}" "${plain}" at)
  if(at EQUAL -1)
    message(WARNING "${SCRIPT}: the file system's error type is not where it was; the page "
                    "starts a few milliseconds later")
  endif()
endif()
if(changed)
  file(WRITE ${SCRIPT} "${text}")
endif()
