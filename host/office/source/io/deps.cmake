# Document files: libxml2 parses their XML (the streaming reader), libzip reads
# and writes their packages.
find_package(LibXml2 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(mergedqx PRIVATE LibXml2::LibXml2 PkgConfig::LIBZIP)

# GCC 12 at -O3 warns that "literal" + std::string may overlap (its bug 105329,
# a false report); the readers and writers build many strings that way.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  file(GLOB QX_IO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/*.cxx)
  set_source_files_properties(${QX_IO_SOURCES} PROPERTIES COMPILE_OPTIONS -Wno-restrict)
endif()
