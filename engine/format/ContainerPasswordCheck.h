#pragma once

namespace engine {

class BufferedFile;
class DecryptionKeys;

// What a container's header says about a password.
enum class PasswordVerdict {
    Unknown,  // the file cannot be opened, its header read or its check computed
    Opens,
    Refused,
};

// Whether the password of `keys` opens the container open for reading in
// `in`, from its password check value alone: no key of the container is set
// up and no data is read. Format 5 and 6 keys derived for it stay in the
// cache of `keys`, so the job that opens the container next derives nothing
// again.
PasswordVerdict CheckContainerPassword(DecryptionKeys& keys, BufferedFile& in);

}  // namespace engine
