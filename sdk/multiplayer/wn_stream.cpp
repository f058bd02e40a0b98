/*
 * Routes stream calls through the table of function pointers that an opened stream carries, so
 * callers need not know what stands behind it. Each wrapper asks dispatch for its entry and calls
 * it only if there is one; otherwise the stream is marked failed and a read answers zero, null or
 * false. No wrapper clears the mark, so one check after a run of calls covers them all.
 */
#include "sdk/multiplayer/wn_stream.h"

namespace gw {
namespace {

// The stream's operation `op`, or null after marking the stream failed when its mode lacks it.
template <typename Op>
Op dispatch(_wn_stream_t* s, Op wn_stream_ops_t::*op) {
    // A record that was not opened, or was opened with an unknown mode, has no table at all, so
    // the table is tested before its entry.
    Op f = s->ops ? s->ops->*op : nullptr;
    if (!f) s->failed = 1;
    return f;
}

}  // namespace

uint8_t wn_stream_iu8(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::iu8);
    return f ? f(s) : 0;
}
uint16_t wn_stream_iu16(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::iu16);
    return f ? f(s) : 0;
}
uint32_t wn_stream_iu32(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::iu32);
    return f ? f(s) : 0;
}
uint64_t wn_stream_iu64(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::iu64);
    return f ? f(s) : 0;
}
int8_t wn_stream_is8(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::is8);
    return f ? f(s) : 0;
}
bool wn_stream_ibytes(_wn_stream_t* s, uint8_t* out, size_t count) {
    auto f = dispatch(s, &wn_stream_ops_t::ibytes);
    return f ? f(s, out, count) : false;
}
char* wn_stream_istr(_wn_stream_t* s, size_t* length) {
    // Cleared first because the reader behind the table sets the length only for a string it
    // delivers; a missing or truncated one leaves 0 beside the null.
    if (length) *length = 0;
    auto f = dispatch(s, &wn_stream_ops_t::istr);
    return f ? f(s, length) : nullptr;
}
char* wn_stream_iutf8(_wn_stream_t* s, size_t* length) {
    if (length) *length = 0;
    auto f = dispatch(s, &wn_stream_ops_t::iutf8);
    return f ? f(s, length) : nullptr;
}
// Must stay the array form: the strings are allocated with new char[].
void wn_cstr_free(char* string) { delete[] string; }
size_t wn_stream_istrn(_wn_stream_t* s, char* out, size_t capacity) {
    auto f = dispatch(s, &wn_stream_ops_t::istrn);
    return f ? f(s, out, capacity) : 0;
}
void wn_stream_ou8(_wn_stream_t* s, uint8_t v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ou8)) f(s, v);
}
void wn_stream_ou16(_wn_stream_t* s, uint16_t v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ou16)) f(s, v);
}
void wn_stream_ou32(_wn_stream_t* s, uint32_t v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ou32)) f(s, v);
}
void wn_stream_ou64(_wn_stream_t* s, uint64_t v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ou64)) f(s, v);
}
void wn_stream_ofloat(_wn_stream_t* s, float v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ofloat)) f(s, v);
}
void wn_stream_obytes(_wn_stream_t* s, const uint8_t* bytes, size_t count) {
    if (auto f = dispatch(s, &wn_stream_ops_t::obytes)) f(s, bytes, count);
}
void wn_stream_ob(_wn_stream_t* s, bool v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ob)) f(s, v);
}
void wn_stream_ostr(_wn_stream_t* s, std::string_view v) {
    if (auto f = dispatch(s, &wn_stream_ops_t::ostr)) f(s, v);
}
void wn_stream_close(_wn_stream_t* s) {
    if (auto f = dispatch(s, &wn_stream_ops_t::close)) f(s);
}
bool wn_stream_eof(_wn_stream_t* s) {
    auto f = dispatch(s, &wn_stream_ops_t::eof);
    // Without the operation the answer is true, so a loop that reads until the end stops.
    return f ? f(s) : true;
}

}  // namespace gw
