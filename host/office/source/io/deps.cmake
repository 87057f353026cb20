# Document files: libxml2 parses their XML (the streaming reader), libzip reads
# and writes their packages.
find_package(LibXml2 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(mergedqx PRIVATE LibXml2::LibXml2 PkgConfig::LIBZIP)

