import QtQuick
import Qt5Compat.GraphicalEffects

// The blur behind a presented modal.
GaussianBlur {
    radius: 9
    samples: 19
    deviation: 3
}
