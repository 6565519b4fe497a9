#pragma once

/// The lines of the opened material request changed: a validation no longer holds.
struct MaterialRequestChangedEvent {
    bool operator==(const MaterialRequestChangedEvent &) const = default;
};

/// The server created a material request: the inward lists read again.
struct CreateNewMaterialRequestEvent {
    bool operator==(const CreateNewMaterialRequestEvent &) const = default;
};
