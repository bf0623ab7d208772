# Every dependency is a Debian package that setup.sh installs.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg StateMachine LinguistTools)
find_package(Protobuf REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Boost 1.74 REQUIRED COMPONENTS regex date_time)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ACE REQUIRED IMPORTED_TARGET ACE)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
if(TALVESSA_BUILD_TESTS)
    find_package(GTest REQUIRED)
    # libfaketime (Debian package faketime) moves the clock of the entries that run a year ahead.
    find_library(TALVESSA_FAKETIME_LIBRARY NAMES libfaketime.so.1 PATH_SUFFIXES faketime
        DOC "libfaketime, preloaded into the test entries that run a year ahead")
endif()
if(TALVESSA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
