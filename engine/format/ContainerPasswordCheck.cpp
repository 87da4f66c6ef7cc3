#include "engine/format/ContainerPasswordCheck.h"

#include "engine/format/ContainerReader.h"
#include "engine/stream/BufferedFile.h"

namespace engine {

PasswordVerdict CheckContainerPassword(DecryptionKeys& keys, BufferedFile& in) {
    ErrorCode result;
    {
        ContainerReader reader(keys);
        result = reader.ReadHeader(in);
        if (result == code::NONE) result = reader.CheckPassword(in);
    }
    if (result == code::NONE) return PasswordVerdict::Opens;
    // Any other failure (a damaged header, a failing derivation) is the
    // container's own, reported with its code when the job reaches it.
    return result == code::PASSWORD_MISMATCH ? PasswordVerdict::Refused : PasswordVerdict::Unknown;
}

}  // namespace engine
