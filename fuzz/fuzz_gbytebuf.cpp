// Fuzzes GByteBuf's reads over arbitrary bytes: the input splits into an operation script and
// the array the buffer is made over. Checks that a read either moves the read offset by its
// width or fails with the offset where it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "utils/gbytebuf.h"

namespace {

using g::utils::GByteBuf;

// Runs `read`; traps unless it advanced the read offset by `width` or failed leaving it.
template <class Fn>
void CheckedRead(GByteBuf& buf, int width, Fn&& read) {
  const int before = buf.ReadOffset();
  try {
    read();
  } catch (const g::utils::GByteBufError&) {
    if (buf.ReadOffset() != before) __builtin_trap();
    return;
  }
  if (buf.ReadOffset() != before + width) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t script_size = in.ConsumeIntegralInRange<size_t>(0, 64);
  std::vector<uint8_t> script = in.ConsumeBytes<uint8_t>(script_size);
  auto array = std::make_shared<GByteBuf::Bytes>(in.ConsumeRemainingBytes<uint8_t>());
  GByteBuf buf(array);
  FuzzedDataProvider ops(script.data(), script.size());
  while (ops.remaining_bytes() > 0) {
    switch (ops.ConsumeIntegralInRange<int>(0, 17)) {
      case 0:
        CheckedRead(buf, 1, [&] { buf.ReadByte(); });
        break;
      case 1:
        CheckedRead(buf, 1, [&] { buf.ReadBool(); });
        break;
      case 2:
        CheckedRead(buf, 2, [&] { buf.ReadShort(); });
        break;
      case 3:
        CheckedRead(buf, 4, [&] { buf.ReadInt(); });
        break;
      case 4:
        CheckedRead(buf, 8, [&] { buf.ReadLong(); });
        break;
      case 5:
        CheckedRead(buf, 4, [&] { buf.ReadFloat(); });
        break;
      case 6:
        CheckedRead(buf, 8, [&] { buf.ReadDouble(); });
        break;
      case 7: {
        int n = ops.ConsumeIntegralInRange<int>(-4, 4096);
        CheckedRead(buf, n, [&] { buf.ReadBytes(n); });
        break;
      }
      case 8: {
        int n = ops.ConsumeIntegralInRange<int>(-4, 4096);
        CheckedRead(buf, n, [&] { buf.ReadSBytes(n); });
        break;
      }
      case 9: {
        // The length is consumed even when the text then fails, so only bound the offset.
        const int before = buf.ReadOffset();
        try {
          auto s = buf.ReadString();
          if (buf.ReadOffset() != before + 2 + static_cast<int>(s ? s->size() : 0) &&
              !(s && s->find("\xEF\xBF\xBD") != std::string::npos))
            __builtin_trap();
        } catch (const g::utils::GByteBufError&) {
          if (buf.ReadOffset() != before && buf.ReadOffset() != before + 2) __builtin_trap();
        }
        break;
      }
      case 10:
        buf.MarkReadOffset();
        break;
      case 11:
        buf.ResetReadOffset();
        break;
      case 12:
        buf.SkipRead(ops.ConsumeIntegralInRange<int>(-16, 256));
        break;
      case 13:
        buf.SetBigEndian(ops.ConsumeBool());
        break;
      case 14:
        // Growth doubles what is needed, so keep skips small enough to stay in memory.
        buf.SkipWrite(ops.ConsumeIntegralInRange<int>(-16, 256));
        break;
      case 15:
        try {
          buf.WriteInt(ops.ConsumeIntegral<int32_t>());
          buf.WriteString(ops.ConsumeRandomLengthString(64));
        } catch (const g::utils::GByteBufError&) {
        }
        break;
      case 16:
        try {
          if (buf.GetCopy().size() != static_cast<size_t>(buf.WriteOffset())) __builtin_trap();
        } catch (const g::utils::GByteBufError&) {
        }
        break;
      case 17:
        buf.Clear();
        break;
    }
  }
  return 0;
}
