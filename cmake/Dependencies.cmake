# Imported targets for the libraries that scripts/deps.sh cross-builds into DEPS_PREFIX.
# Everything is static except libcurl, which ships as libcurl.dll in the program folder.

set(_inc ${DEPS_PREFIX}/include)
set(_lib ${DEPS_PREFIX}/lib)

function(dovreler_static_dep name file)
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${file}
                                             INTERFACE_INCLUDE_DIRECTORIES ${_inc})
endfunction()

# zlib from libz-mingw-w64-dev: named by path, since -lz would pick the DLL's import library.
dovreler_static_dep(Dep::zlib /usr/i686-w64-mingw32/lib/libz.a)

dovreler_static_dep(Dep::minizip ${_lib}/libminizip.a)
set_target_properties(Dep::minizip PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc}/minizip
                                              INTERFACE_LINK_LIBRARIES Dep::zlib)

dovreler_static_dep(Dep::sqlite3 ${_lib}/libsqlite3.a)
dovreler_static_dep(Dep::jsoncpp ${_lib}/libjsoncpp.a)
dovreler_static_dep(Dep::qrencode ${_lib}/libqrencode.a)

dovreler_static_dep(Dep::freeglut ${_lib}/libfreeglut_static.a)
set_target_properties(Dep::freeglut PROPERTIES INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
                                               INTERFACE_LINK_LIBRARIES "opengl32;gdi32;winmm")

add_library(Dep::rapidjson INTERFACE IMPORTED GLOBAL)
set_target_properties(Dep::rapidjson PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc})

# libcurl.dll: linked through its import library and copied into the program folder.
add_library(Dep::curl SHARED IMPORTED GLOBAL)
set_target_properties(Dep::curl PROPERTIES
    IMPORTED_LOCATION ${DEPS_PREFIX}/curl/bin/libcurl.dll
    IMPORTED_IMPLIB ${DEPS_PREFIX}/curl/lib/libcurl.dll.a
    INTERFACE_INCLUDE_DIRECTORIES ${DEPS_PREFIX}/curl/include)
file(MAKE_DIRECTORY ${DOVRELER_BIN_DIR})
file(COPY ${DEPS_PREFIX}/curl/bin/libcurl.dll DESTINATION ${DOVRELER_BIN_DIR})
set(DOVRELER_CURL_EXE ${DEPS_PREFIX}/curl/bin/curl.exe)
set(DOVRELER_MINIUNZ_EXE ${DEPS_PREFIX}/bin/miniunz.exe)

# easylogging++ is compiled here so that its ELPP_* switches are the same for the library and
# for every file that includes the header (a mismatch crashes at start-up).
add_library(easylogging STATIC ${_inc}/easyloggingpp/easylogging++.cc)
target_include_directories(easylogging SYSTEM PUBLIC ${_inc}/easyloggingpp)
target_compile_definitions(easylogging PUBLIC ELPP_THREAD_SAFE ELPP_NO_DEFAULT_LOG_FILE ELPP_WINSOCK2)
target_compile_options(easylogging PRIVATE -w)
target_link_libraries(easylogging PUBLIC ws2_32)

# GoogleTest and GoogleMock.
dovreler_static_dep(Dep::gtest ${_lib}/libgtest.a)
dovreler_static_dep(Dep::gmock ${_lib}/libgmock.a)
set_target_properties(Dep::gmock PROPERTIES INTERFACE_LINK_LIBRARIES Dep::gtest)
