#include "platform/Random.h"

#include <climits>
#include <openssl/rand.h>

namespace platform {

bool RandomBytes(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const int chunk = count > INT_MAX ? INT_MAX : static_cast<int>(count);
        if (RAND_bytes(out, chunk) != 1) return false;
        out += chunk;
        count -= static_cast<std::size_t>(chunk);
    }
    return true;
}

}  // namespace platform
