#pragma once

class QObject;

/**
 * Keeps secrets out of the accessibility interface. Qt Quick's own accessible text field answers
 * screen readers (and anything else on the accessibility bus) with the field's "text" property,
 * which holds a password in clear even while the field shows dots. This installs an interface
 * factory that gives every text input marked Qt::ImhSensitiveData (or not echoing normally when
 * its interface is made) an accessible text field that reports only dots, one per character, in
 * every echo mode, with the name, description, place in the tree, states and focus action that Qt
 * Quick would report. Install it before the screens are made (configureQmlEngine does); installing
 * twice installs once.
 */
void installSecretTextAccessibility();

/// Whether an object is a text input whose text must not reach the accessibility interface.
[[nodiscard]] bool isSecretTextInput(const QObject *object);
