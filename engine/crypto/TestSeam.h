#pragma once
// The one test seam of the crypto layer: a test names a step that must fail,
// so that failures OpenSSL never produces on a healthy system, and the codes
// they lead to, can be tested. Production code never calls FailStep; with no
// step named, every check is one relaxed atomic load.

namespace engine::testing {

enum class Step : unsigned {
    AcquireProvider,     // every row of the provider table (1000)
    CreatePasswordHash,  // SHA-512 object (1001)
    HashPasswordBytes,   // (1002; format 5: the scrypt derivation of the set-up)
    GenerateSalt,        // (1003)
    HashSalt,            // (1004)
    HashSizeQuery,       // (1005)
    HashValueLength,     // (1006)
    HashValueRead,       // (1007)
    DeriveKey,           // (1008)
    SetPadding,          // (1009)
    GenerateIv,          // (1010)
    SetIv,               // (1011)
    SetMode,             // (1012)
    HashChunk,           // SHA-1 or MAC of a data chunk (1013)
    DuplicateHash,       // (1015)
    DecryptChunk,        // (1016)
    DecryptDigest,       // (1019)
    EncryptChunk,        // (3018)
    EncryptDigest,       // (3019)
    CreateDataDigest,    // SHA-1 object or MAC of one container (1001)
    Count
};

// Makes `step` fail every time it is reached after it has succeeded `passes`
// more times (0: at once), until ClearStepFailures.
void FailStep(Step step, unsigned passes = 0);
void ClearStepFailures();

// Asked by the crypto layer at each step: true when the step must fail.
// Counts a pass otherwise.
[[nodiscard]] bool StepFails(Step step);

// FailStep for the lifetime of the object.
class ScopedStepFailure {
public:
    explicit ScopedStepFailure(Step step, unsigned passes = 0) { FailStep(step, passes); }
    ScopedStepFailure(const ScopedStepFailure&) = delete;
    ScopedStepFailure& operator=(const ScopedStepFailure&) = delete;
    ~ScopedStepFailure() { ClearStepFailures(); }
};

}  // namespace engine::testing
