# The core's libraries, one list for the main build and the fuzz targets:
# twe_core_libraries(<prefix> [compile options...]) adds <prefix>base,
# <prefix>embedded, <prefix>library (with the sample library compressed into
# it) and <prefix>transfer, each compiled with the options given. Including
# this finds the packages they need; the caller defines the compressing tool
# `twe_embed`.
get_filename_component(TWE_REPO ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(CMARK REQUIRED IMPORTED_TARGET libcmark-gfm)

function(twe_core_libraries prefix)
  set(options ${ARGN})
  file(GLOB base_sources CONFIGURE_DEPENDS ${TWE_REPO}/core/base/*.cpp)
  file(GLOB library_sources CONFIGURE_DEPENDS ${TWE_REPO}/core/library/*.cpp)
  # One folder per feature below core/transfer.
  file(GLOB_RECURSE transfer_sources CONFIGURE_DEPENDS ${TWE_REPO}/core/transfer/*.cpp)

  # core/base: errors, files, JSON, ids, time, text
  add_library(${prefix}base STATIC ${base_sources})
  target_link_libraries(${prefix}base PUBLIC nlohmann_json::nlohmann_json ICU::uc ICU::i18n
    OpenSSL::Crypto Threads::Threads)

  # The lookup and decoder of files compressed into generated sources.
  add_library(${prefix}embedded STATIC ${TWE_REPO}/core/embed/embedded_file.cpp)
  target_link_libraries(${prefix}embedded PUBLIC PkgConfig::BROTLI)

  # The first-run sample library's texts and logo.
  set(sample_dir ${TWE_REPO}/core/library/sample)
  file(GLOB sample_files CONFIGURE_DEPENDS ${sample_dir}/*)
  set(sample_source ${CMAKE_BINARY_DIR}/generated/sample_library_files.cpp)
  add_custom_command(OUTPUT ${sample_source}
    COMMAND twe_embed ${sample_dir} ${sample_source} twe::library::sample
    DEPENDS twe_embed ${sample_files}
    COMMENT "Compressing the sample library")

  # core/library: the library on disk
  add_library(${prefix}library STATIC ${library_sources} ${sample_source})
  target_link_libraries(${prefix}library PUBLIC ${prefix}base ${prefix}embedded CURL::libcurl)

  # core/transfer: search, Markdown, import, backup, export
  add_library(${prefix}transfer STATIC ${transfer_sources})
  target_link_libraries(${prefix}transfer PUBLIC ${prefix}library PkgConfig::CMARK
    cmark-gfm-extensions)

  foreach(library base embedded library transfer)
    target_include_directories(${prefix}${library} PUBLIC ${TWE_REPO})
    target_compile_options(${prefix}${library} PRIVATE ${options})
  endforeach()
endfunction()
