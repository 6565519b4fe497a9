# Compiler settings shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC collects its garbage only once a file's compilation holds a gigabyte: a test program's file holds one to
# two, and compiles a tenth faster for collecting once or not at all.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=ggc-min-heapsize=1048576)
endif()
add_compile_definitions(
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    VEXA_VERSION="${PROJECT_VERSION}"
    VEXA_BUILD_NUMBER="${VEXA_BUILD_NUMBER}"
)

# Line tables only: enough for backtraces, without the gigabytes of full debug information.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
# Every program links most of the libraries: keep its relocations packed (the sanitizers' check data alone
# needs a million), and let the libraries refer to their objects instead of holding a second copy (thin
# archives).
set(VEXA_PACK_RELOCATIONS LINKER:-z,pack-relative-relocs)
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# The test build (scripts/test) links the libraries as shared objects: some 130 test programs, each with its
# own instrumented copy of the client, came to 25 GB of build folder and most of the build's time in the
# linker. The client itself (scripts/run) stays one self-contained program.
option(VEXA_SHARED_LIBRARIES "Link the project's libraries as shared objects" OFF)
if(VEXA_SHARED_LIBRARIES)
    set(VEXA_LIBRARY_TYPE SHARED)
    # A QML module's library is needed even where no symbol of it is used: it registers the module.
    add_link_options(LINKER:--no-as-needed)
    # Some two hundred libraries and programs: lld links each in under half the time of the default linker.
    # lld 14 packs relocations without the version mark glibc requires of packed ones, so they stay
    # unpacked; spread over shared libraries they are few per file.
    find_program(VEXA_LLD ld.lld)
    if(VEXA_LLD)
        add_link_options(-fuse-ld=lld)
        set(VEXA_PACK_RELOCATIONS)
    endif()
else()
    set(VEXA_LIBRARY_TYPE STATIC)
endif()
add_link_options(${VEXA_PACK_RELOCATIONS})

# The test build (scripts/test) runs everything under AddressSanitizer and UndefinedBehaviorSanitizer;
# the first finding ends the program, so the test fails. -Og keeps reports exact; the libraries compile in
# two thirds of -O1's time and the tests, whose time goes to the sanitizers' bookkeeping, run as fast.
option(VEXA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(VEXA_SANITIZER_ENVIRONMENT)
if(VEXA_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    # The instrumentation makes GCC 12 see uninitialised reads in std::optional that the plain build does not.
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -Wno-maybe-uninitialized)
    add_link_options(${sanitizers})
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
    # Leaks inside third-party libraries only, named by their frames; see the file for why each is there.
    # Allocation stacks come from the exact unwinder, so that those frames are there. It runs on every
    # allocation, most of a client test's time, and its cost grows with the depth. Twelve frames keep ten of
    # the allocation's own: the deepest frame a suppression names (the ninth, fontconfig's parser) with a
    # margin, and the allocating frame of ours.
    set(VEXA_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:halt_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=12"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/leak_suppressions.txt:print_suppressions=0")
endif()

# vexa_qml_cache_code(<target>): in the test build, the C++ that qmlcachegen writes from the QML module's
# files compiles in batches of its own, unoptimised and without the sanitizers: it is the toolkit compiler's
# output (the files' byte code and the bindings it compiled), which includes only Qt's headers; every file
# of ours stays instrumented. It runs once the module's folder is read, when every QML file is added.
function(vexa_qml_cache_code target)
    if(VEXA_SANITIZE)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _vexa_move_qml_cache_code [[${target}]])")
    endif()
endfunction()
function(_vexa_move_qml_cache_code target)
    get_target_property(sources ${target} SOURCES)
    set(generated ${sources})
    list(FILTER generated INCLUDE REGEX "/\\.rcc/qmlcache/.+_(qml|js|mjs)\\.cpp$")
    if(NOT generated)
        return()
    endif()
    list(REMOVE_ITEM sources ${generated})
    set_property(TARGET ${target} PROPERTY SOURCES ${sources})
    add_library(${target}_qml_cache OBJECT ${generated})
    set_target_properties(${target}_qml_cache PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
        POSITION_INDEPENDENT_CODE ON UNITY_BUILD_BATCH_SIZE 16 COMPILE_OPTIONS -O0)
    target_link_libraries(${target}_qml_cache PRIVATE Qt6::Qml)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_qml_cache>)
endfunction()

# Each target compiles its sources in batches (unity files), which parses the Qt headers once per batch.
# Helpers in anonymous namespaces share a batch with other files of their library: give them unique names.
# In a batch every source counts as an included file, for which GCC warns about a type that uses one
# of the file's own local types (coroutine frames do); that is sound inside one file.
set(CMAKE_UNITY_BUILD ON)
add_compile_options(-Wno-subobject-linkage)

# The Qt headers that nearly every file includes, precompiled once per library. The test programs share
# one precompiled header, made by vexa_test_support with their own headers added.
set(VEXA_PCH_HEADERS
    <QtCore/QObject>
    <QtCore/QString>
    <QtCore/QList>
    <QtCore/QHash>
    <QtCore/QVariant>
    <QtCore/QJsonObject>
    <QtCore/QJsonArray>
    <QtCore/QDateTime>
    <expected>
    <optional>
    <vector>
    <memory>
)

# vexa_use_pch(target): the library uses the one precompiled header of the libraries, made once by
# vexa_pch. GCC takes it wherever the definitions these Qt Core headers read are the same, which they are
# for every library (-Winvalid-pch would say where not); one header instead of one per library spares
# a compilation and ~140 MB of build folder each.
file(CONFIGURE OUTPUT vexa_pch.cpp CONTENT "// Compiled only for the precompiled header of the libraries.\n")
add_library(vexa_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/vexa_pch.cpp)
target_link_libraries(vexa_pch PRIVATE Qt6::Core)
target_precompile_headers(vexa_pch PRIVATE ${VEXA_PCH_HEADERS})
function(vexa_use_pch target)
    target_precompile_headers(${target} REUSE_FROM vexa_pch)
endfunction()
