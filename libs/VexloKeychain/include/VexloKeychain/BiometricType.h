#pragma once

namespace VexloKeychain {

/// Which biometric method the machine offers. This platform has no face kind: a fingerprint
/// reader is `touchID`.
enum class BiometricType { none, touchID, faceID };

} // namespace VexloKeychain
