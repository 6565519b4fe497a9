#pragma once

class QQmlEngine;

/// Import path of the client's QML modules (compiled into the program as static modules), and the
/// accessibility interface that keeps secret text fields masked.
void configureQmlEngine(QQmlEngine &engine);
