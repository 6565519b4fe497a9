#pragma once

#include <QString>

/**
 * Replaces secrets in a text bound for the log: the values of the secret JSON keys (passwords, tokens,
 * one-time-code keys, session ids), also inside JSON stored as a JSON string, and "sid=" cookie values.
 * Every other text is left as it is. Installed with setLogRedactor at start-up; request and response
 * bodies are passed through it where they are logged.
 *
 * The secret keys are listed once, in log_redaction.cpp; a new endpoint with a secret field adds its key there.
 */
[[nodiscard]] QString redactSecrets(const QString &text);

/// What a redacted value reads as in the log.
inline constexpr auto RedactedValue = "<redacted>";
