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

# Precompiled Qt headers keep clean builds on two cores well inside the CI budget.
set(VEXA_PCH_HEADERS
    <QtCore/QtCore>
    <QtNetwork/QNetworkAccessManager>
    <QtNetwork/QNetworkReply>
    <QtQml/QQmlEngine>
    <expected>
    <optional>
    <vector>
)

# vexa_use_pch(target): every library and test program precompiles the same Qt headers.
function(vexa_use_pch target)
    target_precompile_headers(${target} PRIVATE ${VEXA_PCH_HEADERS})
endfunction()
