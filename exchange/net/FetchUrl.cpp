#include "exchange/net/FetchUrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "exchange/ExchangeStrings.h"
#include "exchange/net/ContentDecoder.h"
#include "platform/sys/Settings.h"

namespace exch {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr std::size_t kReadPieceBytes = 64 * 1024;
constexpr long kProcSuperMagic = 0x9fa0;
constexpr long kSysfsMagic = 0x62656572;

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

FetchResult Fail(std::string why) {
  FetchResult r;
  r.error = std::move(why);
  return r;
}

// file://host/path: the local host only; the user's own regular file, within the cap.
FetchResult FetchFile(std::string_view url, std::int64_t cap) {
  std::string_view rest = url.substr(7);  // after "file://"
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return Fail("the file URL has no path");
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !StartsNoCase(host, "localhost")) return Fail("the file lies on another computer");
  if (!host.empty() && host.size() != 9) return Fail("the file lies on another computer");
  std::string path = DecodeFileUrlPath(rest.substr(slash));
  if (path.find('\0') != std::string::npos) return Fail("the file name is not valid");
  // Non-blocking, so that a FIFO cannot hold the program; checked on the open descriptor.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail("the file cannot be opened: " + std::string(std::strerror(errno)));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail("the file cannot be read");
  if (!S_ISREG(st.st_mode)) return Fail("it is not a regular file");
  if (st.st_uid != ::geteuid()) return Fail("the file belongs to another user");
  struct statfs fs {};
  if (::fstatfs(fd, &fs) == 0 && (fs.f_type == kProcSuperMagic || fs.f_type == kSysfsMagic))
    return Fail("it is not a regular file");
  if (st.st_size > cap) return Fail("the file is larger than the limit of " + std::to_string(cap / kMiB) + " MiB");
  FetchResult r;
  r.content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < r.content.size()) {
    ssize_t n = ::read(fd, r.content.data() + got, r.content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("the file could not be read whole");
    got += static_cast<std::size_t>(n);
  }
  r.ok = true;
  return r;
}

std::string AgentName() {
  std::string agent = ExchangeString(32);
  return agent.empty() ? std::string("HalvernDesktop") : agent;
}

class HttpFetch {
 public:
  HttpFetch(const FetchOptions& options, std::int64_t cap) : options_(options), cap_(cap) {
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }

  FetchResult Run(QUrl url) {
    QElapsedTimer clock;
    clock.start();
    QTimer slow, total, poll;
    slow.setSingleShot(true);
    total.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, [this] {
      if (options_.onSlow) options_.onSlow();
    });
    QObject::connect(&total, &QTimer::timeout, [this] { Stop("the server took longer than " + std::to_string(options_.totalTimeoutMs / 1000) + " s"); });
    QObject::connect(&poll, &QTimer::timeout, [this] {
      if (options_.cancelled && options_.cancelled()) Stop("cancelled");
    });
    slow.start(options_.slowAfterMs);
    total.start(options_.totalTimeoutMs);
    poll.start(50);
    for (int redirects = 0;; ++redirects) {
      Get(url);
      if (!error_.empty()) return Fail(error_);
      if (!redirect_.isValid()) break;
      QUrl next = url.resolved(redirect_);
      if (redirects + 1 > options_.maxRedirects) return Fail("more than " + std::to_string(options_.maxRedirects) + " redirections");
      const QString scheme = next.scheme().toLower();
      if (scheme != "http" && scheme != "https") return Fail("a redirection to another kind of address");
      if (url.scheme().toLower() == "https" && scheme != "https") return Fail("a redirection from a secure to an insecure address");
      url = next;
    }
    FetchResult r;
    r.ok = true;
    r.content = std::move(body_);
    return r;
  }

 private:
  void Stop(const std::string& why) {
    if (error_.empty()) error_ = why;
    if (reply_) reply_->abort();
    loop_.quit();
  }

  void Get(const QUrl& url) {
    redirect_ = QUrl();
    body_.clear();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(AgentName()));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Named here, so that Qt hands the body over as sent and the decoder sees where it ends.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    if (options_.extraAuthorities) {
      QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
      QList<QSslCertificate> cas = ssl.caCertificates();
      for (const QSslCertificate& c : *options_.extraAuthorities) cas.append(c);
      ssl.setCaCertificates(cas);
      request.setSslConfiguration(ssl);
    }
    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    reply_ = reply.get();
    // Qt reads the network only while this much waits unread: the reply is taken in as it
    // arrives, never buffered whole before the cap is looked at.
    reply_->setReadBufferSize(kReadBufferBytes);
    bool answered = false;
    bool content = false;  // a 2xx status: the body is the content
    ContentDecoder decoder;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, [&] {
      if (!answered) Stop("the server did not answer within " + std::to_string(options_.connectTimeoutMs / 1000) + " s");
    });
    connectTimer.start(options_.connectTimeoutMs);
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, [&] {
      answered = true;
      const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      content = status >= 200 && status <= 299;
      if (!content) return;
      const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > cap_) return Stop(TooLarge());
      const QByteArray encoding = reply_->rawHeader("Content-Encoding");
      if (!decoder.Start(encoding.toStdString()))
        Stop("the content comes in an encoding the program does not read (" + encoding.left(40).toStdString() + ")");
    });
    // Everything unread, piece by piece into the content (other bodies are dropped).
    auto take = [&](QNetworkReply* from) {
      char piece[kReadPieceBytes];
      while (error_.empty()) {
        const qint64 n = from->read(piece, sizeof piece);
        if (n <= 0) return;
        if (!content) continue;
        switch (decoder.Add(std::string_view(piece, static_cast<std::size_t>(n)), body_, cap_)) {
          case ContentDecoder::Result::kOk: break;
          case ContentDecoder::Result::kTooLarge: return Stop(TooLarge());
          case ContentDecoder::Result::kDamaged: return Stop("the compressed content is damaged");
        }
      }
    };
    QObject::connect(reply_, &QNetworkReply::readyRead, [&] {
      answered = true;
      take(reply_);
    });
    QObject::connect(reply_, &QNetworkReply::finished, [&] { loop_.quit(); });
    if (!reply_->isFinished())
      loop_.exec(options_.progressBoxTakesInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    reply_ = nullptr;
    if (error_.empty()) take(reply.get());
    if (!error_.empty()) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
      error_ = reply->errorString().toStdString();
      return;
    }
    if (status >= 300 && status < 400) {
      redirect_ = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
      if (!redirect_.isValid()) error_ = "a redirection without a target";
      return;
    }
    if (status < 200 || status > 299) {
      error_ = "the server answered " + std::to_string(status);
      return;
    }
    // After a good status the content must arrive whole: a transfer that broke off, or a
    // compressed stream that stops before its end, is not the file.
    if (reply->error() != QNetworkReply::NoError) error_ = "the transfer broke off: " + reply->errorString().toStdString();
    else if (!decoder.Complete()) error_ = "the compressed content stops before its end";
  }

  std::string TooLarge() const { return "the content is larger than the limit of " + std::to_string(cap_ / kMiB) + " MiB"; }

  const FetchOptions& options_;
  std::int64_t cap_;
  QNetworkAccessManager manager_;
  QEventLoop loop_;
  QNetworkReply* reply_ = nullptr;
  QUrl redirect_;
  std::string body_;
  std::string error_;
};

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string DecodeFileUrlPath(std::string_view path) {
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && isHex(path[i + 1]) && isHex(path[i + 2])) {
      out.push_back(static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2])));
      i += 2;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

std::int64_t FetchSizeCap() {
  UINT mib = GetProfileIntA("Exchange", "FetchLimitMiB", 64);
  if (mib < 1) mib = 1;
  if (mib > 1024) mib = 1024;
  return static_cast<std::int64_t>(mib) * kMiB;
}

FetchResult FetchUrlContent(std::string_view url, const FetchOptions& options) {
  const std::int64_t cap = options.maxBytes > 0 ? options.maxBytes : FetchSizeCap();
  if (StartsNoCase(url, "file://")) return FetchFile(url, cap);
  if (!StartsNoCase(url, "http://") && !StartsNoCase(url, "https://")) return Fail("only http, https and file addresses are fetched");
  if (!QCoreApplication::instance()) return Fail("the program is not running");
  QUrl qurl(QString::fromUtf8(url.data(), static_cast<int>(url.size())), QUrl::StrictMode);
  if (!qurl.isValid() || qurl.host().isEmpty()) return Fail("the address is not valid");
  static const bool proxies = [] {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    return true;
  }();
  (void)proxies;
  HttpFetch fetch(options, cap);
  return fetch.Run(qurl);
}

HGLOBAL FetchUrl(const char* url, const char* fileName) {
  if (!url || fileName) return nullptr;
  FetchResult r = FetchUrlContent(url);
  if (!r.ok) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.content.size() + 1);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, r.content.data(), r.content.size());
  GlobalUnlock(block);
  return block;
}

}  // namespace exch
