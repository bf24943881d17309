/*
 * Feeds a std::streambuf chunk by chunk: each refill overwrites buffer_, and a read returning zero
 * or less ends the stream.
 */
#include "frontend/standard_input_stream.h"

#include "support/platform.h"

StandardInputBuffer::int_type StandardInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const int got = readStandardInput(buffer_, static_cast<int>(sizeof buffer_));
    if (got <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
}
