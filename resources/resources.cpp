// The resources themselves are compiled by rcc from the files that CMakeLists.txt lists, and
// reach every program that links talvessa_resources as object files of their own. This unit
// only gives the static library a member, which CMake requires.
