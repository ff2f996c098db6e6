/*
 * Puts bytes on disk by way of a temporary file, and a whole map as four such files. WriteMap
 * encodes the map and passes each result to WriteFile, which creates folders, writes, syncs,
 * closes and renames in that order. The first failure ends the work and comes back as false.
 */
#include "tools/mapgen/MapFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "tools/mapgen/MapFileEncoder.h"

namespace hm {

namespace {

// write may take fewer bytes than asked, so the loop moves on by what it took; an interrupted call
// is repeated.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool MapFileWriter::WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      pf::Log::Error(pf::Cat("[MapFileWriter] Cannot create ", path.parent_path().string(), ": ", ec.message()));
      return false;
    }
  }
  std::filesystem::path tmp = path;
  // The process id keeps two processes writing the same target from sharing a temporary file.
  tmp += pf::Cat(".tmp-", ::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    pf::Log::Error(pf::Cat("[MapFileWriter] Cannot create ", tmp.string(), ": ", std::strerror(errno)));
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // errno is saved at once, before close or later calls can change it.
  int err = ok ? 0 : errno;
  // Synced before the rename, so the target name does not come to point at data still waiting to
  // be written.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    pf::Log::Error(pf::Cat("[MapFileWriter] Cannot write ", path.string(), ": ", std::strerror(err)));
    std::filesystem::remove(tmp, ec);
  }
  return ok;
}

bool MapFileWriter::WriteFile(const std::filesystem::path& path, std::string_view text) {
  return WriteFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool MapFileWriter::WriteMap(const GeneratedMap& map, const std::filesystem::path& dir) {
  std::array<std::vector<uint8_t>, std::size(MapFileEncoder::kAllFiles)> files;
  for (size_t i = 0; i < files.size(); ++i) {
    std::optional<std::vector<uint8_t>> bytes = MapFileEncoder::Encode(map, MapFileEncoder::kAllFiles[i]);
    if (!bytes) return false;
    files[i] = std::move(*bytes);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    // Files already renamed into place stay there if a later one fails.
    if (!WriteFile(dir / MapFileEncoder::RelativePath(MapFileEncoder::kAllFiles[i]), files[i])) return false;
  }
  return true;
}

}  // namespace hm
