# Compiler settings shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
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

# The Qt headers that nearly every file includes, precompiled once per library (a precompiled header
# costs about as much as one file, so single-file programs such as tests do without).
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

# vexa_use_pch(target): a library with many files precompiles the common headers.
function(vexa_use_pch target)
    target_precompile_headers(${target} PRIVATE ${VEXA_PCH_HEADERS})
endfunction()
