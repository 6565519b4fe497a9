/*
 * Prepares a QML engine; call it before that engine loads screens.
 */
#include "qml_setup.h"

#include "secret_text_accessibility.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

void configureQmlEngine(QQmlEngine &engine)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
    installSecretTextAccessibility();
}
