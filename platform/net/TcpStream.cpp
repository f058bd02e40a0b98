/*
 * Runs a non-blocking TCP connection, optionally secured with TLS, from a run loop. Opening tries
 * the addresses in turn; after that onReady() turns socket readiness into handshake steps,
 * buffered input and events for the handler. read() and write() work on the current state and
 * return without waiting, while updateInterest() derives from that same state what the loop should
 * watch. Failures go through fail(), and work that must not run inside the caller's own call is
 * queued by defer(). startTls() needs an open connection with no unread bytes, and a closed stream
 * cannot be opened again.
 */
#include "platform/net/TcpStream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gw {
namespace {

// A socket BIO that sends with MSG_NOSIGNAL: a peer that vanished must give an error, not SIGPIPE.
int bioWrite(BIO* bio, const char* data, int length) {
    // Flags left from an earlier call would make the TLS library take a real failure for a wait.
    BIO_clear_retry_flags(bio);
    // The descriptor itself is stored in the BIO's data pointer. The BIO has no destroy callback,
    // so the stream remains the one to close it.
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    ssize_t n;
    do {
        n = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    // The retry flag is what makes SSL_get_error() answer SSL_ERROR_WANT_WRITE instead of a system
    // error.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int bioRead(BIO* bio, char* data, int length) {
    BIO_clear_retry_flags(bio);
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    ssize_t n;
    do {
        n = ::recv(fd, data, static_cast<size_t>(length), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

// The TLS library flushes its BIO during the handshake and needs a success answer, though nothing
// is buffered here.
long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int bioCreate(BIO* bio) {
    // OpenSSL refuses to read or write through a BIO that is not marked initialised.
    BIO_set_init(bio, 1);
    return 1;
}

const BIO_METHOD* socketMethod() {
    // Built once and shared by all streams, since each call of BIO_get_new_index() uses up a type
    // number.
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "gw socket");
        BIO_meth_set_write(m, bioWrite);
        BIO_meth_set_read(m, bioRead);
        BIO_meth_set_ctrl(m, bioControl);
        BIO_meth_set_create(m, bioCreate);
        return m;
    }();
    return method;
}

NetError lastTlsError(SSL* tls) {
    long verify = SSL_get_verify_result(tls);
    unsigned long code = ERR_peek_last_error();
    // A failed certificate check reports the verify code and its text, which say more than the
    // library's general error. The verify result counts only when the last queued error is that
    // failure.
    if (verify != X509_V_OK && ERR_GET_REASON(code) == SSL_R_CERTIFICATE_VERIFY_FAILED)
        return tlsError(verify, std::string("certificate verify failed: ") + X509_verify_cert_error_string(verify));
    char text[256] = "TLS failure";
    if (code) ERR_error_string_n(code, text, sizeof text);
    return tlsError(static_cast<long>(code), text);
}

bool isNumericAddress(const std::string& name) {
    // The 16 bytes of an in6_addr also hold the 4 of an IPv4 address.
    in6_addr scratch;
    return ::inet_pton(AF_INET, name.c_str(), &scratch) == 1 || ::inet_pton(AF_INET6, name.c_str(), &scratch) == 1;
}

}  // namespace

TcpStream::TcpStream(RunLoop& loop) : loop_(&loop) {}

TcpStream::~TcpStream() { close(); }

// False means that nothing was started and the handler will not be called. A failed look-up or
// connection still answers true and arrives later as ErrorOccurred.
bool TcpStream::open(const std::string& host, uint16_t port, Handler handler) {
    if (status_ != Status::NotOpen || host.empty()) return false;
    handler_ = std::move(handler);
    hostName_ = host;
    status_ = Status::Opening;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (rc != 0) {
        // With EAI_SYSTEM the cause is in errno, not in the resolver's code.
        fail(rc == EAI_SYSTEM ? posixError(errno) : resolverError(rc));
        return true;
    }
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        addresses_.push_back(address);
    }
    ::freeaddrinfo(list);
    tryNextAddress();
    return true;
}

bool TcpStream::open(const SocketAddress& address, Handler handler) {
    if (status_ != Status::NotOpen || (!address.isIPv4() && !address.isIPv6())) return false;
    handler_ = std::move(handler);
    hostName_ = address.host();
    status_ = Status::Opening;
    addresses_.push_back(address);
    tryNextAddress();
    return true;
}

// Takes ownership of fd in every case: a refused descriptor is closed here.
bool TcpStream::adopt(int fd, Handler handler) {
    if (status_ != Status::NotOpen || fd < 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    // The send and receive paths rely on EAGAIN instead of waiting, so the descriptor must not
    // block.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    handler_ = std::move(handler);
    fd_ = fd;
    // Starting as Opening sends the first readiness through finishConnect(), which finds no socket
    // error and emits OpenCompleted.
    status_ = Status::Opening;
    // The peer's numeric address becomes the name that startTls() checks when its settings give
    // none.
    if (auto peer = peerAddress()) hostName_ = peer->host();
    // Reported from the loop like a connection of our own: the socket is writable at once.
    source_ = addReadinessSource(RunLoop::Writable);
    return true;
}

void TcpStream::tryNextAddress() {
    // Starts from the error of the attempt before, if there was one, so that running out of
    // addresses reports the latest cause. With no address at all it is EAI_NONAME.
    NetError last = error_.value_or(resolverError(EAI_NONAME));
    while (!addresses_.empty()) {
        SocketAddress address = addresses_.front();
        // Taken off before the attempt, so finishConnect() can call again and go on with the rest.
        addresses_.erase(addresses_.begin());
        int fd = ::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            last = posixError(errno);
            continue;
        }
        // EINPROGRESS is the normal answer of a non-blocking connect: the result shows up when the
        // socket becomes writable.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0 &&
            errno != EINPROGRESS) {
            last = posixError(errno);
            ::close(fd);
            continue;
        }
        // Even an immediate success is reported through the loop, like every other event.
        fd_ = fd;
        source_ = addReadinessSource(RunLoop::Writable);
        return;
    }
    fail(last);
}

void TcpStream::finishConnect() {
    int err = 0;
    socklen_t len = sizeof err;
    // Writable only means that the attempt is over; SO_ERROR tells how it ended.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err == EINPROGRESS) return;
    if (err != 0) {
        // The source goes before the descriptor is closed, because the next socket may get the
        // same number.
        loop_->removeSource(source_);
        source_ = 0;
        ::close(fd_);
        fd_ = -1;
        // Kept as the starting error of tryNextAddress(). With two addresses that refuse and time
        // out in that order, the stream fails with the time-out.
        error_ = posixError(err);
        tryNextAddress();
        return;
    }
    addresses_.clear();
    // An earlier address may have failed before this one connected.
    error_.reset();
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    status_ = Status::Open;
    // Set before updateInterest(), which then stops watching for Writable; an idle socket is
    // nearly always writable and would keep waking the loop.
    writable_ = true;
    updateInterest();
    emit(Event::OpenCompleted);
}

void TcpStream::onReady(short ready) {
    // A handler may drop the last outside reference to the stream while this method still runs.
    Ref<TcpStream> keep(this);
    if (status_ == Status::Opening) {
        finishConnect();
        return;
    }
    if (status_ != Status::Open && status_ != Status::AtEnd) return;
    // During the handshake either kind of readiness belongs to the TLS library, and no application
    // data is read.
    if (handshaking_) {
        continueHandshake();
        return;
    }
    auto afterFill = [this](Fill result) {
        if (result == Fill::Data) {
            emit(Event::HasBytesAvailable);
            // One TLS pass can bring both the last bytes and the end. The end is put off to a
            // later pass, so the handler hears of the bytes first.
            if (peerClosed_ && status_ == Status::Open) emitLater(Event::EndEncountered);
        } else if (result == Fill::End) {
            emit(Event::EndEncountered);
        }
        // A failure has already been reported through fail().
    };
    if (ready & RunLoop::Readable) {
        // A TLS write was waiting for incoming data. Now that some is there, the owner is told to
        // try the write again.
        if (writeWantsRead_) {
            writeWantsRead_ = false;
            writable_ = true;
            updateInterest();
            emit(Event::CanAcceptBytes);
        }
        // The status is tested again because the handler just called may have closed the stream.
        if (status_ == Status::Open && !readWantsWrite_) afterFill(fill());
    }
    if ((ready & RunLoop::Writable) && (status_ == Status::Open || status_ == Status::AtEnd)) {
        // The mirror case: a TLS read had to send something first and is resumed now that the
        // socket can take it.
        if (readWantsWrite_) {
            readWantsWrite_ = false;
            afterFill(fill());
        }
        if (!writable_ && (status_ == Status::Open || status_ == Status::AtEnd) && !writeWantsRead_) {
            writable_ = true;
            updateInterest();
            emit(Event::CanAcceptBytes);
        }
    }
}

// Moves what the socket or the TLS session has into received_, up to the buffer limit. It emits
// nothing itself, so read() can use it too; the caller turns the result into events.
TcpStream::Fill TcpStream::fill() {
    if (peerClosed_) return Fill::End;
    compactReceiveBuffer();
    size_t unread = received_.size() - receivedHead_;
    // A full buffer makes updateInterest() stop watching for input, so TCP slows the peer down
    // until read() makes room.
    if (unread >= kReceiveBufferLimit) {
        updateInterest();
        return Fill::WouldBlock;
    }
    // Received into a piece on the stack and appended, so a small message costs no large clearing.
    uint8_t piece[16 * 1024];
    // Above zero after the test before it, so a recv() result of 0 means the peer's end and not an
    // empty request.
    size_t space = kReceiveBufferLimit - unread;
    size_t got = 0;
    Fill result = Fill::WouldBlock;
    if (!tls_) {
        ssize_t n;
        do {
            n = ::recv(fd_, piece, std::min(space, sizeof piece), 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            received_.insert(received_.end(), piece, piece + n);
            got = static_cast<size_t>(n);
            result = Fill::Data;
        } else if (n == 0) {
            result = Fill::End;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(posixError(errno));
            return Fill::Failed;
        }
    } else {
        // Read until the library runs dry or the buffer is full, since bytes it has already taken
        // from the socket would not make that readable again.
        while (got < space) {
            ERR_clear_error();
            errno = 0;  // a stale value would make a clean end look like a failure
            int n = SSL_read(tls_, piece, static_cast<int>(std::min(space - got, sizeof piece)));
            // Saved at once, before later library calls can change errno.
            const int systemError = errno;
            if (n > 0) {
                received_.insert(received_.end(), piece, piece + n);
                got += static_cast<size_t>(n);
                continue;
            }
            int why = SSL_get_error(tls_, n);
            if (why == SSL_ERROR_WANT_READ) break;
            if (why == SSL_ERROR_WANT_WRITE) {
                readWantsWrite_ = true;
                break;
            }
            // A peer that closes without close_notify ends the stream all the same; frames carry their
            // own ends, so a cut-off frame is still noticed by whoever reads it.
            if (why == SSL_ERROR_ZERO_RETURN ||
                (why == SSL_ERROR_SYSCALL && systemError == 0 && ERR_peek_error() == 0)) {
                peerClosed_ = true;
                break;
            }
            NetError error = why == SSL_ERROR_SYSCALL && systemError ? posixError(systemError) : lastTlsError(tls_);
            if (got > 0) {
                // Hand over what arrived intact; the failure follows on the next pass.
                defer([this, error] {
                    fail(error);
                    emit(Event::ErrorOccurred);
                });
                return Fill::Data;
            }
            fail(error);
            return Fill::Failed;
        }
        // Data wins over the end; peerClosed_ keeps the end for the caller to report afterwards.
        if (got > 0) result = Fill::Data;
        else if (peerClosed_) result = Fill::End;
    }
    updateInterest();
    return result;
}

bool TcpStream::hasBytesAvailable() const { return received_.size() > receivedHead_; }

// Answers the bytes copied, 0 when there are none now, or -1 after a failure once the buffer is
// empty. Reading moves receivedHead_ and erases nothing: with 100 bytes buffered, a read of 60
// leaves 40, and a second one gets those 40 and resets the buffer.
ssize_t TcpStream::read(uint8_t* dst, size_t max) {
    // Bytes that arrived before a failure are still handed over.
    if (status_ == Status::Error && !hasBytesAvailable()) return -1;
    if (status_ == Status::Closed || status_ == Status::NotOpen) return 0;
    size_t n = std::min(max, received_.size() - receivedHead_);
    if (n) std::memcpy(dst, received_.data() + receivedHead_, n);
    receivedHead_ += n;
    if (receivedHead_ == received_.size()) {
        received_.clear();
        receivedHead_ = 0;
        // Decrypted bytes the library already holds would never wake the loop again.
        if (tls_ && !handshaking_ && !peerClosed_ && SSL_pending(tls_) > 0 && status_ == Status::Open) {
            Fill result = fill();
            if (result == Fill::End) emitLater(Event::EndEncountered);
            if (result == Fill::Failed) emitLater(Event::ErrorOccurred);
        }
    }
    // Room in the buffer may turn the watch for input back on.
    updateInterest();
    return static_cast<ssize_t>(n);
}

bool TcpStream::canAcceptBytes() const {
    return (status_ == Status::Open || status_ == Status::AtEnd) && writable_ && !handshaking_;
}

// May take fewer bytes than given, and the caller must offer the rest again. 0 means not now:
// CanAcceptBytes follows once the connection, the handshake or the socket is ready.
ssize_t TcpStream::write(const uint8_t* src, size_t length) {
    if (status_ == Status::Error) return -1;
    if (!canAcceptBytes() || length == 0) return 0;
    if (!tls_) {
        ssize_t n;
        do {
            n = ::send(fd_, src, length, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n >= 0) return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // This makes updateInterest() watch for Writable, and onReady() then emits
            // CanAcceptBytes.
            writable_ = false;
            updateInterest();
            return 0;
        }
        fail(posixError(errno));
        return -1;
    }
    ERR_clear_error();
    errno = 0;  // a stale value would make a clean end look like a failure
    // SSL_write() takes an int, so longer input is cut to 1 << 30 bytes and the rest left to the
    // caller.
    int n = SSL_write(tls_, src, static_cast<int>(std::min<size_t>(length, 1 << 30)));
    const int systemError = errno;
    if (n > 0) return n;
    int why = SSL_get_error(tls_, n);
    if (why == SSL_ERROR_WANT_WRITE || why == SSL_ERROR_WANT_READ) {
        writable_ = false;
        // Tells onReady() which readiness lets the write go on: a TLS write may need to read
        // first.
        writeWantsRead_ = why == SSL_ERROR_WANT_READ;
        updateInterest();
        return 0;
    }
    fail(why == SSL_ERROR_SYSCALL && systemError ? posixError(systemError) : lastTlsError(tls_));
    return -1;
}

// A refusal sets the optional error and answers false, but leaves the connection open and
// unsecured. True only means that the handshake is queued: CanAcceptBytes tells of its success and
// ErrorOccurred of its failure.
bool TcpStream::startTls(const TlsSettings& settings, NetError* error) {
    auto refuse = [error](std::string why) {
        if (error) *error = tlsError(0, std::move(why));
        return false;
    };
    if (status_ != Status::Open || tls_) return refuse("TLS needs an open connection that is not secured yet");
    // Plain bytes still in the buffer would otherwise be read later as if they had come through
    // TLS.
    if (hasBytesAvailable()) return refuse("bytes received before the TLS handshake");

    tlsContext_ = SSL_CTX_new(TLS_client_method());
    if (!tlsContext_) return refuse("cannot create a TLS context");
    SSL_CTX_set_min_proto_version(tlsContext_, TLS1_2_VERSION);
    SSL_CTX_set_options(tlsContext_, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // The first mode lets a write return after part of the data. The second lets the caller repeat
    // a waiting write from another buffer address, which the library otherwise rejects.
    SSL_CTX_set_mode(tlsContext_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const std::string name = settings.peerName.empty() ? hostName_ : settings.peerName;
    if (settings.validatesCertificateChain) {
        SSL_CTX_set_default_verify_paths(tlsContext_);
        if (!settings.trustedCertificatesFile.empty() &&
            SSL_CTX_load_verify_locations(tlsContext_, settings.trustedCertificatesFile.c_str(), nullptr) != 1) {
            freeTls();
            return refuse("cannot read the trusted certificates " + settings.trustedCertificatesFile);
        }
        // With this mode a certificate that does not verify fails the handshake itself, so
        // continueHandshake() needs no check of its own.
        SSL_CTX_set_verify(tlsContext_, SSL_VERIFY_PEER, nullptr);
    } else {
        SSL_CTX_set_verify(tlsContext_, SSL_VERIFY_NONE, nullptr);
    }
    tls_ = SSL_new(tlsContext_);
    BIO* bio = tls_ ? BIO_new(socketMethod()) : nullptr;
    if (!bio) {
        freeTls();
        return refuse("cannot create a TLS session");
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd_)));
    // The session now owns the BIO, used for both directions, and SSL_free() releases it.
    SSL_set_bio(tls_, bio, bio);
    SSL_set_connect_state(tls_);
    const bool numeric = isNumericAddress(name);
    // The server name extension carries host names, not numeric addresses.
    if (!numeric) SSL_set_tlsext_host_name(tls_, name.c_str());
    if (settings.validatesCertificateChain) {
        X509_VERIFY_PARAM* param = SSL_get0_param(tls_);
        // A wildcard must stand for a whole label: "*.host" may match, "w*.host" does not.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        int ok = numeric ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                         : X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
        if (ok != 1) {
            freeTls();
            return refuse("cannot check the certificate against " + name);
        }
    }
    // From here on onReady() feeds the handshake and canAcceptBytes() answers false.
    handshaking_ = true;
    writable_ = false;
    defer([this] {
        // Readiness may have finished or failed the handshake before this pass came.
        if (handshaking_) continueHandshake();
    });
    return true;
}

void TcpStream::continueHandshake() {
    ERR_clear_error();
    errno = 0;  // a stale value would make a clean end look like a failure
    int rc = SSL_do_handshake(tls_);
    const int systemError = errno;
    if (rc == 1) {
        handshaking_ = false;
        secure_ = true;
        writable_ = true;
        handshakeWants_ = 0;
        updateInterest();
        emit(Event::CanAcceptBytes);
        // Data may have come along with the end of the handshake. The status is tested first
        // because the handler just called may have closed the stream, which leaves tls_ null.
        if (status_ == Status::Open && SSL_pending(tls_) > 0 && fill() == Fill::Data) emit(Event::HasBytesAvailable);
        return;
    }
    int why = SSL_get_error(tls_, rc);
    if (why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) {
        // The socket is watched for just the direction the library asked for.
        handshakeWants_ = why == SSL_ERROR_WANT_READ ? RunLoop::Readable : RunLoop::Writable;
        updateInterest();
        return;
    }
    handshaking_ = false;
    NetError error = why == SSL_ERROR_SYSCALL && systemError ? posixError(systemError) : lastTlsError(tls_);
    if (why == SSL_ERROR_SYSCALL && !systemError && ERR_peek_last_error() == 0)
        error = tlsError(0, "connection closed during the TLS handshake");
    fail(error);
    // Reported at once, as this already runs from the loop. The report queued by fail() then finds
    // errorReported_ set and does nothing.
    emit(Event::ErrorOccurred);
}

// The first failure wins. The loop stops watching the socket, but the descriptor and the bytes
// received stay until close(), so read() can still hand those over.
void TcpStream::fail(NetError error) {
    if (status_ == Status::Error || status_ == Status::Closed) return;
    status_ = Status::Error;
    error_ = std::move(error);
    if (source_) {
        loop_->removeSource(source_);
        source_ = 0;
    }
    // Reported from the loop: fail() may run inside open(), read() or write().
    defer([this] {
        if (status_ == Status::Error && !errorReported_) emit(Event::ErrorOccurred);
    });
}

void TcpStream::emitLater(Event event) {
    defer([this, event] {
        // The state is tested at delivery, since the stream may have closed, failed or reached its
        // end while the event waited.
        if (status_ == Status::Closed || status_ == Status::Error) return;
        if (event == Event::EndEncountered && status_ == Status::AtEnd) return;
        emit(event);
    });
}

void TcpStream::emit(Event event) {
    if (event == Event::EndEncountered) {
        // Set before the handler runs, so it sees the end. Buffered bytes can still be read and
        // the sending side still works.
        status_ = Status::AtEnd;
        updateInterest();
    }
    if (event == Event::ErrorOccurred) {
        if (errorReported_) return;
        errorReported_ = true;
    }
    // A copy is called, because a handler that calls close() clears handler_ and would destroy the
    // function while it runs.
    Handler handler = handler_;
    if (handler) handler(event);
}

// Must follow each change of the state it reads, or the loop watches for the wrong thing. The
// result may be 0, which keeps the source but asks for nothing.
void TcpStream::updateInterest() {
    if (!source_) return;
    short events = 0;
    if (status_ == Status::Opening) {
        events = RunLoop::Writable;
    } else if (handshaking_) {
        // Before the first handshake step nothing has been asked for yet, so input is watched.
        events = handshakeWants_ ? handshakeWants_ : static_cast<short>(RunLoop::Readable);
    } else {
        if (status_ == Status::Open && !peerClosed_ &&
            (received_.size() - receivedHead_ < kReceiveBufferLimit || writeWantsRead_))
            events |= RunLoop::Readable;
        if ((status_ == Status::Open || status_ == Status::AtEnd) && (!writable_ || readWantsWrite_))
            events |= RunLoop::Writable;
        // The waiting write has cleared writable_, which asked for Writable just above. That is
        // taken out again, as the socket may well be writable and would wake the loop to no
        // purpose.
        if (writeWantsRead_) events = static_cast<short>((events | RunLoop::Readable) & ~RunLoop::Writable);
    }
    loop_->setSourceEvents(source_, events);
}

// Left to fill(), so many small reads cost one move of the remaining bytes.
void TcpStream::compactReceiveBuffer() {
    if (receivedHead_ == 0) return;
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(receivedHead_));
    receivedHead_ = 0;
}

// Answers what the system reports after the change, not what was asked for; nothing when there is
// no socket or the options cannot be read.
std::optional<TcpStream::KeepAlive> TcpStream::enableKeepAlive(int idleSeconds) {
    if (fd_ < 0) return std::nullopt;
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    int on = 0, idle = 0;
    socklen_t onLength = sizeof on, idleLength = sizeof idle;
    if (::getsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, &onLength) != 0 ||
        ::getsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &idleLength) != 0)
        return std::nullopt;
    return KeepAlive{on != 0, idle};
}

// Also clears up after a startTls() that stopped half way, so either pointer may be null. The
// socket stays open.
void TcpStream::freeTls() {
    if (tls_) {
        SSL_free(tls_);
        tls_ = nullptr;
    }
    if (tlsContext_) {
        SSL_CTX_free(tlsContext_);
        tlsContext_ = nullptr;
    }
}

void TcpStream::defer(std::function<void()> work) {
    deferred_.push_back(std::move(work));
    // One pass is scheduled for each piece of work. Passing the stream as the owner lets
    // cancelPerforms() drop them all.
    loop_->performAfterDelay(0, [this] { runDeferred(); }, this);
}

// One deferred piece of work a pass, in order; the stream may have moved to another loop when it
// returns, so nothing follows it.
void TcpStream::runDeferred() {
    Ref<TcpStream> keep(this);
    // There can be more passes than work, as when something is deferred between a move to another
    // loop and its set-up there.
    if (deferred_.empty()) return;
    std::function<void()> work = std::move(deferred_.front());
    // Taken off before it runs, because the work may call close(), which clears the queue.
    deferred_.pop_front();
    work();
}

RunLoop::SourceId TcpStream::addReadinessSource(short events) {
    // The callback holds a bare pointer, so the source must be removed before the stream goes;
    // close(), called by the destructor, sees to that.
    return loop_->addSource(fd_, events, [this](short ready) { onReady(ready); });
}

void TcpStream::moveToRunLoop(RunLoop& to) {
    if (&to == loop_ || status_ == Status::Closed) return;
    // Only the scheduled passes are dropped. The work stays in deferred_ and gets new passes on
    // the other loop.
    loop_->cancelPerforms(this);
    const bool watched = source_ != 0;
    if (watched) loop_->removeSource(source_);
    source_ = 0;
    loop_ = &to;
    // A loop's sources and timers are set up on its own thread.
    to.post([keep = Ref<TcpStream>(this), watched, loop = &to] {
        TcpStream* self = keep.get();
        // The stream may have been closed or moved once more before this ran.
        if (self->loop_ != loop || self->status_ == Status::Closed) return;
        if (watched && self->fd_ >= 0 && !self->source_) {
            // Added with no events, because updateInterest() can choose them only when source_ is
            // set.
            self->source_ = self->addReadinessSource(0);
            self->updateInterest();
        }
        for (size_t i = 0; i < self->deferred_.size(); ++i) loop->performAfterDelay(0, [self] { self->runDeferred(); }, self);
    });
}

void TcpStream::close() {
    if (status_ == Status::Closed) return;
    // Nothing is reported after this, not even an error already queued.
    loop_->cancelPerforms(this);
    deferred_.clear();
    if (source_) {
        loop_->removeSource(source_);
        source_ = 0;
    }
    // Skipped after a failure or an unfinished handshake, when the session cannot send a proper
    // close.
    if (tls_ && secure_ && status_ == Status::Open) {
        ERR_clear_error();
        SSL_shutdown(tls_);  // a courtesy close_notify; the socket does not wait for the answer
    }
    freeTls();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    status_ = Status::Closed;
    handshaking_ = false;
    // Lets go of whatever the handler captured.
    handler_ = nullptr;
    received_.clear();
    receivedHead_ = 0;
    addresses_.clear();
}

std::optional<SocketAddress> TcpStream::peerAddress() const {
    SocketAddress address;
    if (fd_ < 0 || !SocketAddress::ofPeer(fd_, address)) return std::nullopt;
    return address;
}

std::optional<SocketAddress> TcpStream::localAddress() const {
    SocketAddress address;
    if (fd_ < 0 || !SocketAddress::ofLocal(fd_, address)) return std::nullopt;
    return address;
}

}  // namespace gw
