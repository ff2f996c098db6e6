/*
 * Keeps bytes in one array with two cursors: reads consume from _position up to _top, and writes
 * append at _top, growing the storage when it runs out. The order 0 <= _position <= _top <=
 * _capacity holds throughout. Numbers are big-endian, and blocks carry a length of one, two or
 * four bytes that stores the size plus one, so that zero can mean null. Failures do not throw:
 * Fail counts them and keeps the last text, and the call returns false, null, an empty optional or
 * a plain default. Storage is either owned or a view of the caller's memory until the first
 * growth.
 */
#include "foundation/bytes/ByteBuffer.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "foundation/bytes/ByteUtil.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

// Lowers ASCII letters by hand, so the locale plays no part. "UTF-8" and "Utf8" match; a spelling
// such as "utf_8" does not and is left to iconv.
bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  return lower == "utf-8" || lower == "utf8";
}

// An iconv descriptor that closes itself. Names with '/' (iconv option suffixes) are refused.
class Converter {
 public:
  Converter(std::string_view to, std::string_view from) {
    if (to.find('/') != std::string_view::npos || from.find('/') != std::string_view::npos) {
      m_iErr = EINVAL;
      return;
    }
    // The names are copied into strings because iconv_open needs a terminating zero, which a
    // string_view does not promise.
    m_kCd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (m_kCd == reinterpret_cast<iconv_t>(-1)) m_iErr = errno;
  }
  ~Converter() {
    // m_iErr doubles as the mark of an open descriptor: after a refused name or a failed open
    // there is nothing to close.
    if (m_iErr == 0) iconv_close(m_kCd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return m_iErr == 0; }
  std::string Error() const { return std::strerror(m_iErr); }

  // Converts all of in; an invalid or unrepresentable input unit is replaced by `replacement`
  // (already in the target set) and skipped by `skip(in)` bytes.
  template <typename Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
    // Output is gathered in pieces of up to 1024 bytes, with iconv moving src and left forward as
    // it consumes input.
    std::string out;
    char buf[1024];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof(buf);
      const size_t rc = iconv(m_kCd, &src, &left, &dst, &room);
      out.append(buf, dst - buf);
      if (rc != static_cast<size_t>(-1)) continue;
      // A full output buffer is no error in the text: the piece is already saved, so the loop goes
      // on from where src stopped.
      if (errno == E2BIG) continue;
      out.append(replacement);
      // Capped at what is left, since left is unsigned and would wrap if skip returned more.
      const size_t n = std::min(left, skip(std::string_view(src, left)));
      src += n;
      left -= n;
      // Returns the descriptor to its initial shift state before it goes on after the skipped
      // unit.
      iconv(m_kCd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t room = sizeof(buf);
    // A call without input writes the closing shift sequence that stateful sets such as
    // ISO-2022-JP need; for other sets it adds nothing.
    iconv(m_kCd, nullptr, nullptr, &dst, &room);
    out.append(buf, dst - buf);
    return out;
  }

 private:
  iconv_t m_kCd{};
  int m_iErr = 0;
};

// Bytes of one UTF-8 character at the start of s (at least 1).
size_t Utf8CharLength(std::string_view s) {
  size_t n = 0;
  pf::Utf8Codec::Next(s, n);
  return n;
}

}  // namespace

const std::string ByteBuffer::EMPTY_STRING;
const std::vector<uint8_t> ByteBuffer::EMPTY_ARRAY;

ByteBuffer::ByteBuffer() : ByteBuffer(CAPACITY) {}

ByteBuffer::ByteBuffer(int capacity) {
  try {
    // A negative capacity counts as 0. _array may then be null, so code that copies has to check
    // for a zero length first.
    m_kOwned.resize(static_cast<size_t>(std::max(capacity, 0)));
  } catch (const std::bad_alloc&) {
    Fail(pf::Cat("ByteBuffer", " invalid capacity:", capacity));
  }
  _array = m_kOwned.data();
  _capacity = static_cast<int>(m_kOwned.size());
}

// The cursors are ints, so anything above INT_MAX is refused before it is adopted. The whole
// vector counts as readable content.
ByteBuffer::ByteBuffer(std::vector<uint8_t>&& data) {
  if (data.size() > static_cast<size_t>(INT_MAX)) {
    Fail(pf::Cat("data is invalid,Length:", data.size()));
    return;
  }
  Adopt(std::move(data));
  _top = _capacity;
}

// Wraps the caller's memory without copying, so that memory must outlive the view. As _top starts
// at the end, an append goes past the capacity and moves the content into owned storage. A refused
// argument turns the object back into an owning one.
ByteBuffer::ByteBuffer(uint8_t* data, int size) : m_bOwned(false) {
  if (data == nullptr) {
    m_bOwned = true;
    Fail("data is null");
    return;
  }
  if (size < 0) {
    m_bOwned = true;
    Fail(pf::Cat("data is invalid,Length:", size));
    return;
  }
  _array = data;
  _capacity = size;
  _top = size;
}

// A view of a window: size 10, index 4 and length 3 give _position 4, _top 7 and _capacity 10.
// Appended bytes land in the caller's bytes 7 to 9 before any growth takes place.
ByteBuffer::ByteBuffer(uint8_t* data, int size, int index, int length) : m_bOwned(false) {
  if (data == nullptr) {
    m_bOwned = true;
    Fail("data is null");
    return;
  }
  if (size < 0 || index < 0 || index > size || length < 0 ||
      static_cast<int64_t>(index) + length > size) {
    m_bOwned = true;
    Fail(pf::Cat("data is invalid,Length:", size));
    return;
  }
  _array = data;
  _capacity = size;
  _position = index;
  _top = index + length;
}

// Copies just the slice, so offsets count from its first byte: index 4 and length 3 give a buffer
// of 3 bytes with _top 3.
ByteBuffer::ByteBuffer(int index, int length, std::span<const uint8_t> data) {
  const int64_t size = static_cast<int64_t>(data.size());
  if (index < 0 || index > size || length < 0 || static_cast<int64_t>(index) + length > size) {
    Fail(pf::Cat("data is invalid,Length:", size));
    return;
  }
  Adopt(std::vector<uint8_t>(data.begin() + index, data.begin() + index + length));
  _top = length;
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) { *this = other; }

// Copies everything up to _top, including bytes already read, so that _position keeps its meaning.
// The copy owns its storage even if the source is a view, has no spare capacity and starts without
// errors. If memory runs out it ends up empty with one error recorded.
ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this == &other) return *this;
  m_iErrorCount = 0;
  m_kLastError.clear();
  try {
    Adopt(std::vector<uint8_t>(other._array, other._array + other._top));
    _top = other._top;
    _position = other._position;
  } catch (const std::bad_alloc& e) {
    Adopt({});
    _top = _position = 0;
    Fail(pf::Cat("ByteBuffer", " Clone, capacity=", other._capacity, " ", e.what()));
  }
  return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this == &other) return *this;
  m_bOwned = other.m_bOwned;
  m_kOwned = std::move(other.m_kOwned);
  // An owning buffer takes its pointer from the vector it has just received; a view carries on
  // with the same outside memory.
  _array = m_bOwned ? m_kOwned.data() : other._array;
  _capacity = other._capacity;
  _top = other._top;
  _position = other._position;
  m_iErrorCount = other.m_iErrorCount;
  m_kLastError = std::move(other.m_kLastError);
  other.m_kOwned.clear();
  other.m_bOwned = true;
  other._array = nullptr;
  other._capacity = other._top = other._position = 0;
  return *this;
}

// Replaces the storage and frees the old one but leaves _top and _position alone. Callers must
// copy what they want to keep beforehand and set the cursors themselves.
void ByteBuffer::Adopt(std::vector<uint8_t>&& storage) {
  m_kOwned = std::move(storage);
  m_bOwned = true;
  _array = m_kOwned.data();
  _capacity = static_cast<int>(m_kOwned.size());
}

// Keeps the latest text only, while the count goes on rising until ClearError or an assignment.
void ByteBuffer::Fail(std::string text) {
  ++m_iErrorCount;
  m_kLastError = std::move(text);
}

void ByteBuffer::ClearError() {
  m_iErrorCount = 0;
  m_kLastError.clear();
}

// --- cursor and storage ------------------------------------------------------------------

bool ByteBuffer::SetTop(int value) {
  // Never grows the storage; SetCheckTop is the variant that does. The top may not fall below the
  // read position.
  if (value < _position || value > _capacity) {
    Fail(pf::Cat("setTop, invalid top:", value));
    return false;
  }
  _top = value;
  return true;
}

bool ByteBuffer::AddTop(int value) {
  // Summed in 64 bits, so a large value is reported as out of range instead of wrapping around.
  const int64_t top = static_cast<int64_t>(_top) + value;
  if (top < _position || top > _capacity) {
    Fail(pf::Cat("setTop, invalid top:", top));
    return false;
  }
  _top = static_cast<int>(top);
  return true;
}

bool ByteBuffer::SetPosition(int value) {
  // A position equal to _top is allowed and means that nothing is left to read.
  if (value < 0 || value > _top) {
    Fail(pf::Cat("setOffset,invalid offset:", value));
    return false;
  }
  _position = value;
  return true;
}

bool ByteBuffer::AddPosition(int value) {
  const int64_t pos = static_cast<int64_t>(_position) + value;
  if (pos < 0 || pos > _top) {
    Fail(pf::Cat("setOffset,invalid offset:", pos));
    return false;
  }
  _position = static_cast<int>(pos);
  return true;
}

bool ByteBuffer::SetCheckTop(int top) {
  if (top < _position) {
    Fail(pf::Cat("setTop, invalid top:", top));
    return false;
  }
  // Bytes between the old and the new top are not written here: they are zero after a growth and
  // otherwise hold whatever was there before.
  if (!SetCapacity(top)) return false;
  _top = top;
  return true;
}

bool ByteBuffer::SetCheckOffset(int offset) {
  if (offset < 0 || offset > _top) {
    Fail(pf::Cat("setOffset,invalid offset:", offset));
    return false;
  }
  _position = offset;
  return true;
}

bool ByteBuffer::SetCapacity(int len) {
  if (len <= _capacity) return true;
  // Doubling plus one also gets off zero: 0, 1, 3, 7. A capacity of 32 asked for 100 goes 32, 65,
  // 131. The 64-bit count cannot wrap before it is cut to INT_MAX.
  int64_t c = _capacity;
  while (c < len) c = 2 * c + 1;
  c = std::min<int64_t>(c, INT_MAX);
  try {
    std::vector<uint8_t> storage(static_cast<size_t>(c));
    // Content up to _top moves along, and Adopt makes the buffer an owner, so a view stops
    // touching the caller's memory here. If the allocation fails, the old storage is still in
    // place.
    if (_top > 0) std::memcpy(storage.data(), _array, static_cast<size_t>(_top));
    Adopt(std::move(storage));
  } catch (const std::bad_alloc&) {
    Fail(pf::Cat("ByteBuffer", " SetCapacity, out of memory:", len));
    return false;
  }
  return true;
}

// Makes room for `extra` bytes after _top without moving _top.
bool ByteBuffer::Reserve(int extra) {
  const int64_t need = static_cast<int64_t>(_top) + extra;
  if (need > INT_MAX) {
    Fail(pf::Cat("ByteBuffer", " SetCapacity, out of memory:", need));
    return false;
  }
  return SetCapacity(static_cast<int>(need));
}

bool ByteBuffer::EnsureWrite(int n) {
  if (static_cast<int64_t>(_top) + n <= _capacity) return true;
  // Asks for at least CAPACITY more bytes, so a run of small writes does not reallocate for each
  // one.
  return Reserve(std::max(n, CAPACITY));
}

// Resets the cursors only; the storage and the error state stay.
void ByteBuffer::Clear() { _top = _position = 0; }

std::vector<uint8_t> ByteBuffer::ToArray() const {
  if (_top <= _position) return {};
  return std::vector<uint8_t>(_array + _position, _array + _top);
}

ByteBuffer ByteBuffer::Clone() const { return ByteBuffer(*this); }

std::string ByteBuffer::ToString() const {
  return pf::Cat("Velkor.IO.ByteBuffer", "[", _top, ",", _position, ",", _capacity, "]");
}

// --- reads -------------------------------------------------------------------------------

bool ByteBuffer::CheckRead(int n, const char* what) {
  // Does not move the cursor. The subtraction cannot overflow because _position never exceeds
  // _top.
  if (n >= 0 && n <= _top - _position) return true;
  Fail(pf::Cat("ByteBuffer ", what, ", out of range: position ", _position, " needs ", n,
               " bytes, top ", _top));
  return false;
}

// Does no range check: callers must have passed CheckRead for the same n.
uint64_t ByteBuffer::ReadBE(int n) {
  const uint64_t v = pf::BigEndian::Read(_array + _position, n);
  _position += n;
  return v;
}

uint8_t ByteBuffer::Read(int pos) {
  // An absolute index that leaves the cursor alone. A failed read also returns 0, so the error
  // count is what tells it from a real zero byte.
  if (pos < 0 || pos >= _top) {
    Fail(pf::Cat("ByteBuffer", " Read, out of range:", pos));
    return 0;
  }
  return _array[pos];
}

bool ByteBuffer::Read(std::span<uint8_t> data, int pos, int len) { return ReadBytes(data, pos, len); }

bool ByteBuffer::ReadBytes(std::span<uint8_t> bytes, int pos, int len) {
  // pos is an offset into the destination; the source is always the read cursor.
  if (pos < 0 || len < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(bytes.size())) {
    Fail(pf::Cat("ByteBuffer", " ReadBytes, invalid range:", pos, ",", len));
    return false;
  }
  if (!CheckRead(len, "ReadBytes")) return false;
  // memmove, because the destination may lie in this buffer's own storage.
  if (len > 0) std::memmove(bytes.data() + pos, _array + _position, static_cast<size_t>(len));
  _position += len;
  return true;
}

bool ByteBuffer::ReadBytes(ByteBuffer& data, int pos, int len) {
  if (pos < 0 || len < 0 || static_cast<int64_t>(pos) + len > INT_MAX) {
    Fail(pf::Cat("ByteBuffer", " ReadBytes, invalid range:", pos, ",", len));
    return false;
  }
  if (!CheckRead(len, "ReadBytes")) return false;
  std::vector<uint8_t> copy(_array + _position, _array + _position + len);  // data may be this
  _position += len;
  if (static_cast<int64_t>(pos) + len + 1 > data._capacity) {
    const int64_t grown = static_cast<int64_t>(len) + data._top + CAPACITY;
    // The pos + len floor matters when pos lies far beyond data's top, where len plus top plus
    // CAPACITY could fall short of the end of the write.
    const int64_t want = std::max<int64_t>(std::min<int64_t>(grown, INT_MAX), pos + len);
    if (!data.SetCapacity(static_cast<int>(want))) {
      // Takes the cursor back, so a failed growth consumes nothing.
      _position -= len;
      Fail(data.LastError());
      return false;
    }
  }
  if (len > 0) std::memcpy(data._array + pos, copy.data(), copy.size());
  // The target's cursors now frame just the piece that was read, whatever it held before.
  data._top = pos + len;
  data._position = pos;
  return true;
}

// The first byte gives the width: from 0x80 one byte (0 to 127), from 0x40 two (up to 16383), from
// 0x20 four (below 0x20000000), and anything lower is invalid. For example 0x41 0x2C is 0x412C -
// 0x4000 = 300. A failure leaves the cursor where it was.
bool ByteBuffer::TryReadLength(int& out) {
  if (!CheckRead(1, "ReadLength")) return false;
  const uint8_t b = _array[_position];
  if (b >= 0x80) {
    ++_position;
    out = b - 0x80;
    return true;
  }
  if (b >= 0x40) {
    if (!CheckRead(2, "ReadLength")) return false;
    out = static_cast<int>(ReadBE(2)) - 0x4000;
    return true;
  }
  if (b >= 0x20) {
    if (!CheckRead(4, "ReadLength")) return false;
    out = static_cast<int>(ReadBE(4) - 0x20000000u);
    return true;
  }
  Fail(pf::Cat("ByteBuffer", " ReadLength,invalid number:", static_cast<int>(b)));
  return false;
}

int ByteBuffer::ReadLength() {
  int n = 0;
  return TryReadLength(n) ? n : -1;
}

bool ByteBuffer::ReadBlockLength(int& n, const char* overflowText) {
  const int start = _position;
  int size = 0;
  if (!TryReadLength(size)) return false;
  // The stored value is the size plus one: 0 gives -1 for null, 1 an empty block, 6 five bytes. On
  // success the cursor stands on the content and n bytes are known to be there; on failure it is
  // back before the length.
  n = size - 1;
  if (n > MAX_DATA_LENGTH) {
    _position = start;
    Fail(pf::Cat("ByteBuffer", overflowText, n));
    return false;
  }
  if (n > 0 && !CheckRead(n, "ReadBlock")) {
    _position = start;
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ByteBuffer::ReadData() {
  int n = 0;
  // A null block and a failed read both come back empty; just the failure adds to the error count.
  if (!ReadBlockLength(n, "ReadData,data overflow:") || n < 0) return std::nullopt;
  if (n == 0) return EMPTY_ARRAY;
  std::vector<uint8_t> out(_array + _position, _array + _position + n);
  _position += n;
  return out;
}

std::optional<std::string> ByteBuffer::ReadString() {
  int n = 0;
  if (!ReadBlockLength(n, " ReadString, data overflow:") || n < 0) return std::nullopt;
  std::string out =
      pf::Utf8Codec::Sanitize(std::span<const uint8_t>(_array + _position, static_cast<size_t>(n)));
  // Moves by the stored byte count, not by the size of the sanitized text, which can differ.
  _position += n;
  return out;
}

std::optional<std::string> ByteBuffer::ReadString(std::string_view charsetName) {
  if (IsUtf8Name(charsetName)) return ReadString();
  // Kept so that an unknown character set can put the cursor back before the length.
  const int start = _position;
  int n = 0;
  if (!ReadBlockLength(n, " ReadString, data overflow:") || n < 0) return std::nullopt;
  if (n == 0) return std::string();  // before the set is looked up
  Converter conv("UTF-8", charsetName);
  if (!conv.Ok()) {
    _position = start;
    Fail(pf::Cat("ByteBuffer", " ReadString, invalid charsetName:", charsetName, " ",
                 conv.Error()));
    return std::nullopt;
  }
  const std::string_view in(reinterpret_cast<const char*>(_array + _position),
                            static_cast<size_t>(n));
  // Each byte that does not convert becomes U+FFFD, given here as its three UTF-8 bytes, and
  // decoding resumes at the next byte.
  std::string out = conv.Run(in, "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
  _position += n;
  return out;
}

std::optional<std::u16string> ByteBuffer::ReadUTF() {
  const int start = _position;
  int n = 0;
  if (!ReadBlockLength(n, " ReadUTF, data overflow:") || n < 0) return std::nullopt;
  if (n == 0) return std::u16string();
  auto text = ByteUtil::ReadUTF({_array + _position, static_cast<size_t>(n)});
  // n counts encoded bytes, not UTF-16 units. Malformed content puts the cursor back before the
  // length.
  if (!text) {
    _position = start;
    Fail(pf::Cat("ByteBuffer", " ReadUTF, data error:", n));
    return std::nullopt;
  }
  _position += n;
  return text;
}

// Hands back no length: it steps over a block, prefix and content together. A null or empty block
// leaves the cursor just after the prefix, and one that is cut short puts it back to the start.
void ByteBuffer::readUTFLength() {
  const int start = _position;
  int size = 0;
  if (!TryReadLength(size)) return;
  const int n = size - 1;
  if (n < 1 || n > MAX_DATA_LENGTH) return;
  if (!CheckRead(n, "readUTFLength")) {
    _position = start;
    return;
  }
  _position += n;
}

// There is no length prefix here: the caller must know the byte count. A negative count gives an
// empty result without recording an error.
std::optional<std::string> ByteBuffer::ReadUTFBytes(int len) {
  if (len < 0) return std::nullopt;
  if (len == 0) return EMPTY_STRING;
  if (len > MAX_DATA_LENGTH) {
    Fail(pf::Cat("ByteBuffer", " ReadUTFBytes, data overflow:", len));
    return std::nullopt;
  }
  if (!CheckRead(len, "ReadUTFBytes")) return std::nullopt;
  std::string out =
      pf::Utf8Codec::Sanitize(std::span<const uint8_t>(_array + _position, static_cast<size_t>(len)));
  _position += len;
  return out;
}

// Replaces this buffer's content with the next block of data and returns this. A null block
// returns nullptr, leaves this buffer as it was and records no error. Errors found in data are
// recorded here as well.
ByteBuffer* ByteBuffer::BytesRead(ByteBuffer& data) {
  const int start = data._position;
  int size = 0;
  if (!data.TryReadLength(size)) {
    Fail(data.LastError());
    return nullptr;
  }
  const int n = size - 1;
  if (n < 0) return nullptr;
  if (n > MAX_DATA_LENGTH) {
    data._position = start;
    Fail(pf::Cat(ToString(), " bytesRead, data overflow:", n));
    return nullptr;
  }
  if (!data.CheckRead(n, "BytesRead")) {
    data._position = start;
    Fail(data.LastError());
    return nullptr;
  }
  // Copied first because data may be this same buffer, whose storage Adopt would free.
  std::vector<uint8_t> copy(data._array + data._position, data._array + data._position + n);
  if (n > _capacity) {
    try {
      Adopt(std::vector<uint8_t>(static_cast<size_t>(n)));
    } catch (const std::bad_alloc&) {
      data._position = start;
      Fail(pf::Cat(ToString(), " bytesRead, out of memory:", n));
      return nullptr;
    }
  }
  // Comes before the cursors are reset below, so that reading from itself still ends at position
  // 0.
  data._position += n;
  if (n > 0) std::memcpy(_array, copy.data(), copy.size());
  _top = n;
  _position = 0;
  return this;
}

// --- writes ------------------------------------------------------------------------------

void ByteBuffer::WriteBE(uint64_t v, int n) {
  // Nothing is written if the growth fails; with no return value, the error count is the sign of
  // it.
  if (!EnsureWrite(n)) return;
  pf::BigEndian::Write(_array + _top, v, n);
  _top += n;
}

bool ByteBuffer::Write(std::span<const uint8_t> data, int pos, int len) {
  if (len < 1) return true;
  if (pos < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(data.size())) {
    Fail(pf::Cat("ByteBuffer", " Write, invalid range:", pos, ",", len));
    return false;
  }
  const uint8_t* src = data.data() + pos;
  std::vector<uint8_t> copy;
  // A source inside this storage would be freed by a growth, so it is copied out beforehand.
  if (src < _array + _capacity && src + len > _array) {  // from this buffer's own storage
    copy.assign(src, src + len);
    src = copy.data();
  }
  if (static_cast<int64_t>(_top) + len > _capacity && !Reserve(len)) return false;
  std::memcpy(_array + _top, src, static_cast<size_t>(len));
  _top += len;
  return true;
}

bool ByteBuffer::WriteBytes(std::span<const uint8_t> b) {
  if (b.size() > static_cast<size_t>(INT_MAX)) {
    Fail(pf::Cat("ByteBuffer", " Write, invalid range:", 0, ",", b.size()));
    return false;
  }
  return Write(b, 0, static_cast<int>(b.size()));
}

bool ByteBuffer::WriteBytes(std::span<const uint8_t> b, int offset, int len) {
  return Write(b, offset, len);
}

bool ByteBuffer::WriteBytes(const ByteBuffer& b, int offset, int len) {
  // offset counts from b's read position, and b's own cursor stays put. An empty b accepts only a
  // length below 1.
  if (b.Length() <= 0) return len < 1;
  return Write({b._array + b._position, static_cast<size_t>(b.Length())}, offset, len);
}

bool ByteBuffer::WriteLength(int len) {
  // Picks the shortest form that TryReadLength can read back: 5 becomes 0x85, 300 becomes 0x412C
  // and 20000 becomes 0x20004E20.
  if (len >= 0 && len <= 127) {
    WriteBE(static_cast<uint32_t>(len + 0x80), 1);
  } else if (len >= 0 && len < 16384) {
    WriteBE(static_cast<uint32_t>(len + 0x4000), 2);
  } else if (len >= 0 && len < 0x20000000) {
    WriteBE(static_cast<uint32_t>(len + 0x20000000), 4);
  } else {
    Fail(pf::Cat("ByteBuffer", " WriteLength, invalid len:", len));
    return false;
  }
  return true;
}

bool ByteBuffer::WriteData(std::optional<std::span<const uint8_t>> data) {
  if (!data) return WriteData(std::nullopt, 0, 0);
  // Checked on the full size before the cast to int below could cut it.
  if (data->size() >= 0x20000000u) {
    Fail(pf::Cat("ByteBuffer", " WriteLength, invalid len:", data->size() + 1));
    return false;
  }
  return WriteData(data, 0, static_cast<int>(data->size()));
}

bool ByteBuffer::WriteData(std::optional<std::span<const uint8_t>> data, int pos, int len) {
  if (!data) {
    // 0x80 is the one-byte form of length 0, which readers take as null; an empty block is written
    // as 0x81.
    WriteByte(0x80);
    return true;
  }
  if (pos < 0 || len < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(data->size())) {
    Fail(pf::Cat("ByteBuffer", " WriteData, invalid range:", pos, ",", len));
    return false;
  }
  // The prefix holds len + 1, which has to stay below 0x20000000.
  if (len >= 0x20000000 - 1) {
    Fail(pf::Cat("ByteBuffer", " WriteLength, invalid len:", static_cast<int64_t>(len) + 1));
    return false;
  }
  std::vector<uint8_t> copy;
  std::span<const uint8_t> src = *data;
  if (src.data() < _array + _capacity && src.data() + src.size() > _array) {
    // The whole span is copied, not just the part wanted, so pos still applies to the copy.
    copy.assign(src.begin(), src.end());  // from this buffer's own storage
    src = copy;
  }
  // Room for the longest prefix and the content is made in one go, so the length is not left in
  // the buffer without its bytes.
  if (!Reserve(len + 5)) return false;
  WriteLength(len + 1);
  return Write(src, pos, len);
}

bool ByteBuffer::WriteString(std::optional<std::string_view> str) {
  if (!str) return WriteData(std::nullopt);
  return WriteData(std::span(reinterpret_cast<const uint8_t*>(str->data()), str->size()));
}

bool ByteBuffer::WriteString(std::optional<std::string_view> str, std::string_view charsetName) {
  if (!str || str->empty() || IsUtf8Name(charsetName)) return WriteString(str);
  Converter conv(charsetName, "UTF-8");
  if (!conv.Ok()) {
    Fail(pf::Cat("ByteBuffer", " WriteString, invalid charsetName:", charsetName, " ",
                 conv.Error()));
    return false;
  }
  // Encodes the question mark in the target set first, because Run appends its replacement as raw
  // bytes of that set.
  const std::string question = conv.Run("?", "", [](std::string_view) { return size_t{1}; });
  const std::string valid = pf::Utf8Codec::Sanitize(*str);
  // The text was sanitized first, so what fails here is a character the target set lacks. Skipping
  // its full UTF-8 length yields one question mark: the euro sign, three bytes, becomes a single
  // "?" in ISO-8859-1.
  const std::string bytes = conv.Run(valid, question, Utf8CharLength);
  return WriteData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool ByteBuffer::WriteUTF(std::optional<std::u16string_view> str) {
  if (!str) return WriteUTF(std::nullopt, 0, 0);
  if (str->size() > static_cast<size_t>(INT_MAX)) {
    Fail(pf::Cat("ByteBuffer", " WriteUTF, invalid range:", 0, ",", str->size()));
    return false;
  }
  return WriteUTF(str, 0, static_cast<int>(str->size()));
}

bool ByteBuffer::WriteUTF(std::optional<std::u16string_view> str, int index, int length) {
  if (!str) {
    WriteByte(0x80);
    return true;
  }
  // Gives the encoded size in bytes, not in UTF-16 units; a negative result means a bad range.
  const int count = ByteUtil::GetUTFLength(*str, index, length);
  if (count < 0) {
    Fail(pf::Cat("ByteBuffer", " WriteUTF, invalid range:", index, ",", length));
    return false;
  }
  if (count >= 0x20000000 - 1) {
    Fail(pf::Cat("ByteBuffer", " WriteLength, invalid len:", static_cast<int64_t>(count) + 1));
    return false;
  }
  if (!Reserve(count + 5)) return false;
  WriteLength(count + 1);
  // Writes straight into the storage at _top, so _array must be read after Reserve, which may have
  // replaced it, and _top is moved by hand afterwards.
  ByteUtil::WriteUTF(*str, index, length, {_array, static_cast<size_t>(_capacity)}, _top);
  _top += count;
  return true;
}

void ByteBuffer::writeUTFBytes(std::optional<std::string_view> str) {
  // Raw bytes without a prefix, so a reader has to learn the count some other way before calling
  // ReadUTFBytes.
  if (!str || str->empty()) return;
  WriteBytes(std::span(reinterpret_cast<const uint8_t*>(str->data()), str->size()));
}

bool ByteBuffer::BytesWrite(ByteBuffer& data) const {
  // Sends the unread part as one block and leaves this cursor in place, so the call can be
  // repeated. With nothing left to read it writes an empty block, not a null one.
  const int n = std::max(Length(), 0);
  return data.WriteData(std::span<const uint8_t>(_array + _position, static_cast<size_t>(n)));
}

}  // namespace hm
