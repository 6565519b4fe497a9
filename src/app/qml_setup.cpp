/*
 * Tells a QML engine where to find the program's compiled-in modules.
 */
#include "qml_setup.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

void configureQmlEngine(QQmlEngine &engine)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
}
