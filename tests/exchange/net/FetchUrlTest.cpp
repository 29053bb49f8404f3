/*
 * Fetches addresses with exch::FetchUrl and exch::FetchUrlContent from servers on the loopback
 * interface and from files in a temporary folder, then compares the content or the reason for
 * failure. LocalServer lives on the test's own thread, so it can answer only while the fetch under
 * test runs the Qt event loop. StreamingServer writes with blocking sockets on a thread of its
 * own, which lets a test send a reply piece by piece and count it. Failures are mostly written as
 * tables of an address and a fragment that the error text must contain.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "NetApp.h"
#include "exchange/net/FetchUrl.h"

namespace {

// Answers each request with what the handler gives for its path; an empty answer stalls.
class LocalServer {
 public:
  using Handler = std::function<std::string(const std::string& path)>;
  // A server passed in is borrowed and stays the caller's to delete; without one the object makes
  // and owns a plain QTcpServer. Port 0 lets the system choose a free port, so port() has a
  // meaning only after listen().
  explicit LocalServer(Handler handler, QTcpServer* server = nullptr)
      : owned_(server ? nullptr : new QTcpServer), server_(server ? server : owned_.get()), handler_(std::move(handler)) {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) Serve(s);
    });
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
  }
  int port() const { return server_->serverPort(); }

 private:
  // Collects one connection's request until the blank line that ends its head, then writes the
  // handler's answer. The buffer is shared with the lambda because it must outlive this call and
  // grow over several readyRead signals.
  void Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<std::string>();
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, buffer] {
      buffer->append(socket->readAll().toStdString());
      std::size_t end = buffer->find("\r\n\r\n");
      if (end == std::string::npos) return;
      std::size_t sp = buffer->find(' ');
      // For "GET /one HTTP/1.1" the spaces are at 3 and 8, so 8 - 3 - 1 = 4 characters from
      // position 4 give "/one".
      std::string path = buffer->substr(sp + 1, buffer->find(' ', sp + 1) - sp - 1);
      buffer->clear();
      std::string answer = handler_(path);
      if (answer.empty()) return;  // a stalled server
      socket->write(answer.data(), static_cast<qint64>(answer.size()));
      // Bytes still queued by write() are sent before the socket closes, so the answer is not cut
      // here.
      socket->disconnectFromHost();
    });
  }
  // Declared before server_, because members are initialised in this order and server_ takes its
  // pointer from owned_.
  std::unique_ptr<QTcpServer> owned_;
  QTcpServer* server_;
  Handler handler_;
};

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string Redirect(const std::string& to) {
  return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// The period of 26 does not divide 10240, so losing a block of that size shifts the letters after
// it by 22 as well as shortening the text.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

class ExchangeFetchUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt's sockets and event loops need the application object, so it is made before a test
    // creates a server.
    NetTestApp();
    char tmpl[] = "/tmp/fetchtest-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Base(const LocalServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }
  std::string dir_;
};

TEST_F(ExchangeFetchUrl, ResponsesOfOneChunkAndOfSeveralArriveWholeAndZeroEndedOnTheUrlsOwnPort) {
  // 10240 * 7 + 13 is 71693 bytes, so the longer body ends in a partial block of 13.
  LocalServer server([](const std::string& path) { return Ok(Pattern(path == "/one" ? 10240 : 10240 * 7 + 13)); });
  for (const char* path : {"/one", "/many"}) {
    const std::string expected = Pattern(std::string(path) == "/one" ? 10240 : 10240 * 7 + 13);
    HGLOBAL block = exch::FetchUrl((Base(server) + path).c_str(), nullptr);
    ASSERT_NE(block, nullptr) << path;
    // GlobalSize may report more than was asked for, so only a lower bound is checked: the content
    // and its closing zero.
    ASSERT_GE(GlobalSize(block), expected.size() + 1);
    const char* p = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::string(p, expected.size()), expected);
    EXPECT_EQ(p[expected.size()], '\0');
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

TEST_F(ExchangeFetchUrl, ChunkedResponsesAreJoined) {
  LocalServer server([](const std::string&) {
    // The sizes are hexadecimal and count only the data: 5 for "BEGIN" and 6 for ":VCARD", with 0
    // as the end. No size line may show up in the joined content.
    return std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                       "5\r\nBEGIN\r\n6\r\n:VCARD\r\n0\r\n\r\n");
  });
  exch::FetchResult r = exch::FetchUrlContent(Base(server) + "/c");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.content, "BEGIN:VCARD");
}

TEST_F(ExchangeFetchUrl, FailuresCarryTheirReason) {
  LocalServer server([](const std::string& path) -> std::string {
    if (path == "/missing") return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // rfind with position 0 looks only at the start of the path, so this is a prefix test.
    if (path.rfind("/hop", 0) == 0) {  // /hopN: N more redirections, then the content
      int n = std::stoi(path.substr(4));
      // "/hop5" redirects for n = 5, 4, 3, 2 and 1 and gives the content at "/hop0", which makes
      // five redirections; "/hop6" needs a sixth.
      return n > 0 ? Redirect("/hop" + std::to_string(n - 1)) : Ok("arrived");
    }
    // The declared length of 5000 already exceeds the 4096 bytes that the small options allow.
    if (path == "/big") return "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + Pattern(5000);
    // No total is declared here. FA0 is 4000, so the first chunk fits under 4096 and only the
    // second, bringing the sum to 8000, passes the cap.
    if (path == "/stream")
      return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
             std::string("FA0\r\n") + Pattern(4000) + "\r\nFA0\r\n" + Pattern(4000) + "\r\n0\r\n\r\n";
    if (path == "/stall") return {};
    if (path == "/ftp") return Redirect("ftp://127.0.0.1/x");
    return Ok("fine");
  });
  exch::FetchOptions small;
  small.maxBytes = 4096;
  exch::FetchOptions quick;
  // The stalled server does accept the connection, so this limit has to cover the wait for an
  // answer too.
  quick.connectTimeoutMs = 300;
  struct Case {
    std::string url;
    // Points at options that are locals of the test and outlive the table.
    const exch::FetchOptions* options;
    std::string reason;
  };
  const exch::FetchOptions plain;
  const Case cases[] = {
      {Base(server) + "/missing", &plain, "the server answered 404"},
      {Base(server) + "/hop6", &plain, "more than 5 redirections"},
      {Base(server) + "/big", &small, "larger than the limit"},
      {Base(server) + "/stream", &small, "larger than the limit"},
      {Base(server) + "/stall", &quick, "did not answer"},
      {Base(server) + "/ftp", &plain, "another kind of address"},
      {"ftp://127.0.0.1/file", &plain, "only http, https and file"},
  };
  for (const Case& c : cases) {
    exch::FetchResult r = exch::FetchUrlContent(c.url, *c.options);
    EXPECT_FALSE(r.ok) << c.url;
    // Only a fragment is compared, which leaves the rest of the message free to change.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.url << ": " << r.error;
    EXPECT_TRUE(r.content.empty());
  }
  // Five redirections are followed.
  exch::FetchResult r = exch::FetchUrlContent(Base(server) + "/hop5");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.content, "arrived");
}

TEST_F(ExchangeFetchUrl, CancelEndsTheFetchAndTheSlowHookComesFirst) {
  // An empty answer stalls the connection, so no content can arrive before the cancellation.
  LocalServer server([](const std::string&) { return std::string(); });
  bool slow = false;
  exch::FetchOptions o;
  o.slowAfterMs = 50;
  o.onSlow = [&] { slow = true; };
  // Turns true only once onSlow has run. A "cancelled" result therefore also proves the order:
  // asked earlier, this returns false and the fetch goes on waiting.
  o.cancelled = [&] { return slow; };
  exch::FetchResult r = exch::FetchUrlContent(Base(server) + "/x", o);
  EXPECT_TRUE(slow);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cancelled");
}

TEST_F(ExchangeFetchUrl, HttpsIsFetchedAndItsRedirectToHttpIsRefused) {
  const std::string key = dir_ + "/key.pem", cert = dir_ + "/cert.pem";
  // The address in the URL is an IP number, so the certificate names it as an IP in
  // subjectAltName, which the peer check compares with the host.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                          " -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl is needed for this test";
  QFile certFile(QString::fromStdString(cert)), keyFile(QString::fromStdString(key));
  ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
  ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
  QSslCertificate certificate(&certFile, QSsl::Pem);
  QSslKey privateKey(&keyFile, QSsl::Rsa, QSsl::Pem);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(certificate);
  config.setPrivateKey(privateKey);
  // Stays the test's own: LocalServer only borrows it. The configuration is set before LocalServer
  // starts to listen, so the first connection already has its certificate and key.
  auto* ssl = new QSslServer;
  ssl->setSslConfiguration(config);
  LocalServer plainServer([](const std::string&) { return Ok("insecure"); });
  const std::string plainUrl = Base(plainServer) + "/x";
  // "/down" leads from https to the plain server, which would answer "insecure" if the fetch
  // followed it.
  LocalServer secure([&](const std::string& path) { return path == "/down" ? Redirect(plainUrl) : Ok("secure"); }, ssl);
  const std::string base = "https://127.0.0.1:" + std::to_string(secure.port());

  // The certificate is self-signed and so acts as its own authority. The options hold only a
  // pointer, so this vector must live as long as they are used.
  std::vector<QSslCertificate> trusted{certificate};
  exch::FetchOptions o;
  o.extraAuthorities = &trusted;
  exch::FetchResult r = exch::FetchUrlContent(base + "/ok", o);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.content, "secure");
  r = exch::FetchUrlContent(base + "/down", o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("secure to an insecure"), std::string::npos) << r.error;
  // An authority nobody trusts is a failure, not an unchecked peer.
  r = exch::FetchUrlContent(base + "/ok");
  EXPECT_FALSE(r.ok);
  delete ssl;
}

TEST_F(ExchangeFetchUrl, FileUrlsDecodePercentEscapesAndOpenOnlyTheUsersRegularFiles) {
  const std::string spaced = dir_ + "/a file.vcf";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // fetch.
  std::ofstream(spaced) << "BEGIN:VCARD";
  exch::FetchResult r = exch::FetchUrlContent("file://" + dir_ + "/a%20file.vcf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.content, "BEGIN:VCARD");
  // "localhost" as the host means this computer, just as an empty host does.
  EXPECT_TRUE(exch::FetchUrlContent("file://localhost" + dir_ + "/a%20file.vcf").ok);

  const std::string other = dir_ + "/other.vcf";
  std::ofstream(other) << "x";
  // Giving a file away needs root. As root the chown must succeed; for other users its failure is
  // accepted, and /etc/passwd is used below instead. The id is chosen to differ from the caller's,
  // and a group of -1 leaves the group alone.
  ASSERT_EQ(::chown(other.c_str(), ::geteuid() == 65534 ? 65533 : 65534, static_cast<gid_t>(-1)) == 0 || ::geteuid() != 0, true);
  const std::string fifo = dir_ + "/fifo";
  // A plain blocking open of a fifo for reading waits for a writer, and none comes here, so a
  // fetch that did this would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir_ + "/big.vcf";
  std::ofstream(big) << Pattern(5000);
  exch::FetchOptions small;
  small.maxBytes = 4096;

  struct Case {
    std::string url;
    std::string reason;
  };
  // /proc/self/status calls itself a regular file in its mode bits, so the mode alone does not
  // lead to the expected refusal. The file behind "otherhost" exists, which leaves the host as the
  // reason for that failure.
  std::vector<Case> cases = {
      {"file:///dev/zero", "not a regular file"},
      {"file://" + fifo, "not a regular file"},
      {"file:///proc/self/status", "not a regular file"},
      {"file://otherhost" + spaced, "another computer"},
      {"file://" + dir_ + "/missing.vcf", "cannot be opened"},
      {"file://" + big, "larger than the limit"},
  };
  // Root owns /etc/passwd, so it counts as another user's file only when the test runs without
  // root.
  if (::geteuid() == 0) cases.push_back({"file://" + other, "another user"});
  else cases.push_back({"file:///etc/passwd", "another user"});
  for (const Case& c : cases) {
    exch::FetchResult f = exch::FetchUrlContent(c.url, small);
    EXPECT_FALSE(f.ok) << c.url;
    EXPECT_NE(f.error.find(c.reason), std::string::npos) << c.url << ": " << f.error;
  }
}

// A server on its own thread that answers one request with a head and then writes what `body`
// gives, piece by piece, until it gives nothing or the peer goes; it counts what it wrote.
class StreamingServer {
 public:
  using Body = std::function<std::string(std::size_t sent)>;
  // Binds and listens before the thread starts, so a client can connect as soon as the constructor
  // returns. The zero port asks the system for a free one, and getsockname reads it back for
  // url().
  StreamingServer(std::string head, Body body) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, head = std::move(head), body = std::move(body)] {
      // Takes a single peer. The destructor's shutdown of the listener makes a waiting accept
      // fail, and the thread then ends.
      const int peer = ::accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      // MSG_NOSIGNAL turns a write to a departed peer into an error return; otherwise SIGPIPE
      // would end the whole test program.
      bool ok = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
      for (std::string piece; ok && !(piece = body(sent_)).empty();) {
        // send may take only part of a piece, so the loop goes on from what was accepted. sent_
        // counts body bytes, not the head.
        for (std::size_t at = 0; ok && at < piece.size();) {
          const ssize_t n = ::send(peer, piece.data() + at, piece.size() - at, MSG_NOSIGNAL);
          ok = n > 0;
          if (ok) at += static_cast<std::size_t>(n), sent_ += static_cast<std::size_t>(n);
        }
      }
      ::shutdown(peer, SHUT_WR);
      // Waits for the peer to close. Closing with unread input could reset the connection and lose
      // bytes still on their way.
      while (::recv(peer, buf, sizeof buf, 0) > 0) {}
      ::close(peer);
    });
  }
  ~StreamingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    // The join comes before the listener is closed, so its descriptor number cannot be reused
    // while the thread may still call accept on it.
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }
  std::size_t sent() const { return sent_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  // Written by the server thread while the test thread may read it through sent(), hence atomic.
  // It counts what the system accepted, which can be more than the peer has read.
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

std::string Gzip(const std::string& text) {
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst case, so a single deflate call with Z_FINISH can end the stream;
  // total_out then trims the string.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A reply without a length is read as it arrives and stops at the cap: the server gets to write
// little more than the cap before the fetch ends the transfer.
TEST_F(ExchangeFetchUrl, AChunkedReplyPastTheCapIsStoppedAsItArrives) {
  // The server gives up after 256 MiB, so the test ends even if the fetch does not stop at its
  // cap.
  constexpr std::size_t kPiece = 64 * 1024, kServerLimit = 256u << 20;
  const std::string chunk = [&] {
    char size[16];
    // 65536 is written as "10000", the hexadecimal form that chunk sizes use.
    std::snprintf(size, sizeof size, "%zx\r\n", kPiece);
    return size + Pattern(kPiece) + "\r\n";
  }();
  StreamingServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n",
                         [&](std::size_t sent) { return sent < kServerLimit ? chunk : std::string(); });
  exch::FetchOptions o;
  o.maxBytes = 1 << 20;
  const exch::FetchResult r = exch::FetchUrlContent(server.url(), o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("larger than the limit"), std::string::npos) << r.error;
  // The allowance is far above the 1 MiB cap because sent() includes bytes still lying in socket
  // buffers, yet far below the server's 256 MiB.
  EXPECT_LT(server.sent(), 32u << 20) << "the reply was read past the cap";
}

// A transfer that breaks off after a good status is a failure, not a shorter file.
TEST_F(ExchangeFetchUrl, ACutTransferFailsTheFetch) {
  const std::string whole = Pattern(200000);
  const std::string zipped = Gzip(whole);
  struct Case {
    const char* what;
    std::string head;
    std::string body;
  };
  // The first body has 11 of 5000 promised bytes. The second has exactly its declared length and
  // the third declares none, so for both only the unfinished gzip stream shows the cut.
  const Case cases[] = {
      {"a body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n",
       "BEGIN:VCARD"},
      {"a gzip body cut short", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
       std::to_string(zipped.size() / 2) + "\r\nConnection: close\r\n\r\n", zipped.substr(0, zipped.size() / 2)},
      {"a gzip body cut short without a length", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n",
       zipped.substr(0, zipped.size() / 2)},
  };
  for (const Case& c : cases) {
    bool given = false;
    // exchange returns the old value, so the first call gives the body and the next an empty piece
    // that ends the reply. The flag is declared before the server because the server's thread uses
    // it until the destructor joins.
    StreamingServer server(c.head, [&](std::size_t) { return std::exchange(given, true) ? std::string() : c.body; });
    const exch::FetchResult r = exch::FetchUrlContent(server.url());
    EXPECT_FALSE(r.ok) << c.what << ": " << r.content.size() << " bytes returned";
    EXPECT_TRUE(r.content.empty()) << c.what;
  }
  // A whole gzip body arrives decompressed.
  bool given = false;
  StreamingServer server("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(zipped.size()) +
                             "\r\nConnection: close\r\n\r\n",
                         [&](std::size_t) { return std::exchange(given, true) ? std::string() : zipped; });
  const exch::FetchResult r = exch::FetchUrlContent(server.url());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.content, whole);
}

TEST(ExchangeHexDigit, HexDigitValueGivesZeroForAnythingElse) {
  EXPECT_EQ(exch::HexDigitValue('0'), 0);
  EXPECT_EQ(exch::HexDigitValue('9'), 9);
  EXPECT_EQ(exch::HexDigitValue('a'), 10);
  EXPECT_EQ(exch::HexDigitValue('F'), 15);
  // 'g' gives the same 0 as the digit '0', so a caller cannot tell a bad digit from the result
  // alone.
  EXPECT_EQ(exch::HexDigitValue('g'), 0);
  // %20 becomes 2 * 16 + 0 = 32, a space. "%zz" has no hex digits and "%4" is one short, so both
  // stay as written.
  EXPECT_EQ(exch::DecodeFileUrlPath("/a%20b%zz%4"), "/a b%zz%4");
}

}  // namespace
