#include "ContainerIo.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/format/ContainerFormat.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/ContainerWriter.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/stream/BufferedFile.h"

using namespace engine;

namespace testio {

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

ErrorCode EncryptFile(EncryptionKeys& keys, const std::string& plainPath, const std::string& containerPath) {
    BufferedFile in;
    BufferedFile out;
    if (!in.OpenRead(plainPath)) return code::INPUT_OPEN;
    if (!out.OpenWrite(containerPath)) return code::OUTPUT_CREATE;
    ContainerWriter writer(keys);
    if (ErrorCode e = writer.PrepareKey()) return e;
    std::uint64_t size = 0;
    if (!in.FileSize(size)) return code::FILE_SIZE;
    if (ErrorCode e = writer.WriteHeader(out)) return e;
    if (ErrorCode e = writer.StartData()) return e;
    std::array<std::uint8_t, ENCRYPT_BUFFER_SIZE> buffer {};
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, CHUNK_SIZE));
        left -= n;
        std::size_t got = 0;
        if (in.Read(buffer.data(), n, got) != 0) return code::INPUT_READ;
        std::size_t cipher = 0;
        if (ErrorCode e = writer.EncryptChunk(buffer, n, left == 0, cipher)) return e;
        if (ErrorCode e = writer.WriteChunk(out, std::span(buffer.data(), cipher))) return e;
    }
    if (ErrorCode e = writer.WriteDigestBlock(out)) return e;
    if (out.Close() != 0) return code::WRITE_DIGEST_BLOCK;
    return code::NONE;
}

ErrorCode DecryptFile(DecryptionKeys& keys, const std::string& containerPath, Bytes& plain) {
    plain.clear();
    BufferedFile in;
    if (!in.OpenRead(containerPath)) return code::INPUT_OPEN;
    ContainerReader reader(keys);
    if (ErrorCode e = reader.ReadHeader(in)) return e;
    if (ErrorCode e = reader.CheckPassword(in)) return e;
    if (ErrorCode e = reader.PrepareKey()) return e;
    std::uint64_t size = 0;
    if (!in.FileSize(size)) return code::FILE_SIZE;
    std::uint64_t left = 0;
    if (ErrorCode e = ContainerReader::CiphertextLength(size, left)) return e;
    if (ErrorCode e = reader.StartData()) return e;
    Bytes output;
    std::array<std::uint8_t, DECRYPT_BUFFER_SIZE> buffer {};
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, CHUNK_SIZE));
        left -= n;
        if (ErrorCode e = reader.ReadChunk(in, buffer, n)) return e;
        std::size_t m = 0;
        if (ErrorCode e = reader.DecryptChunk(in, buffer, n, left == 0, m)) return e;
        output.insert(output.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(m));
        if (ErrorCode e = reader.HashChunk(std::span(buffer.data(), m))) return e;
    }
    if (ErrorCode e = reader.CheckDigest(in)) return e;
    plain = std::move(output);
    return code::NONE;
}

ErrorCode EncryptBytes(const Bytes& plain, const std::string& password, const std::string& containerPath, bool legacy,
                       std::uint8_t kdfCost) {
    const std::string plainPath = containerPath + ".plain";
    WriteAll(plainPath, plain);
    EncryptionKeys keys(legacy ? FormatVersion::Legacy : FormatVersion::V5, kdfCost);
    if (ErrorCode e = keys.Begin(password)) return e;
    if (ErrorCode e = keys.Finish()) return e;
    const ErrorCode result = EncryptFile(keys, plainPath, containerPath);
    std::remove(plainPath.c_str());
    return result;
}

ErrorCode DecryptBytes(const std::string& containerPath, const std::string& password, Bytes& plain) {
    DecryptionKeys keys;
    if (ErrorCode e = keys.Begin(password)) return e;
    return DecryptFile(keys, containerPath, plain);
}

}  // namespace testio
