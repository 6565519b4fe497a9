#pragma once

class QQmlEngine;

/// Import path of the client's QML modules, compiled into the program as static modules.
void configureQmlEngine(QQmlEngine &engine);
