// The http and https fetch module (HttpFetchModule.h): one GET over Qt Network with manual
// redirections, read as it arrives up to the cap, its timeouts and cancel polled.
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
#include <memory>
#include <string>

#include "exchange/net/ContentDecoder.h"
#include "exchange/net/HttpFetchModule.h"

namespace exch {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
// A full buffer empties in four reads of kReadPieceBytes, the size of the piece that sits on the
// stack.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr std::size_t kReadPieceBytes = 64 * 1024;

FetchResult Fail(std::string why) {
  FetchResult r;
  r.error = std::move(why);
  return r;
}

// Run follows the chain of addresses and calls Get once for each; Get leaves its outcome in
// error_, redirect_ and body_. An error_ is never cleared, so one object serves one Run. The
// options are held by reference and must outlive it.
class HttpFetch {
 public:
  HttpFetch(const FetchOptions& options, std::int64_t cap, std::string agent)
      : options_(options), cap_(cap), agent_(std::move(agent)) {
    // With Qt following nothing itself, Run sees each 3xx answer and can check its target before
    // any request goes there.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }

  // The timers fire only while Get runs loop_. They are started once, before the first request, so
  // the total timeout spans all redirections together.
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
      // With maxRedirects 5, redirects 0 to 4 are followed; at redirects 5 the test is 6 > 5 and
      // the fetch fails.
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
  // The first reason wins. It is stored before abort(), which itself makes the reply finish, so
  // that ending is not taken for the cause. Once Get has cleared reply_, only the reason is
  // recorded.
  void Stop(const std::string& why) {
    if (error_.empty()) error_ = why;
    if (reply_) reply_->abort();
    loop_.quit();
  }

  // One request, run to its end in the nested loop_. The target and body of the previous address
  // are cleared first, or Run would mistake them for this answer's.
  void Get(const QUrl& url) {
    redirect_ = QUrl();
    body_.clear();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(agent_));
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
    // The caller owns what get() returns; deleting it on return also drops the connections whose
    // lambdas refer to Get's locals.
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
    // Each request has its own timer. It covers everything up to the first headers or data; after
    // that answered makes it do nothing.
    QObject::connect(&connectTimer, &QTimer::timeout, [&] {
      if (!answered) Stop("the server did not answer within " + std::to_string(options_.connectTimeoutMs / 1000) + " s");
    });
    connectTimer.start(options_.connectTimeoutMs);
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, [&] {
      answered = true;
      const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      content = status >= 200 && status <= 299;
      if (!content) return;
      // A declared length over the cap ends the fetch before the body is read. A missing length
      // passes, and a compressed one counts bytes as sent, so the decoder gets the cap as well.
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
        // Unwanted bodies still have to be read: left in the buffer, they would fill it, Qt would
        // stop reading and the reply would not finish.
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
    // A reply already finished will not signal again, so entering the loop would wait for a
    // timeout.
    if (!reply_->isFinished())
      loop_.exec(options_.progressBoxTakesInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The finished signal can arrive with bytes still unread, so the rest is taken here, before
    // the outcome is judged.
    reply_ = nullptr;
    if (error_.empty()) take(reply.get());
    if (!error_.empty()) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came, as when the host is unknown. Qt also reports an error
    // for a 404, but that one falls through to the status message below.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
      error_ = reply->errorString().toStdString();
      return;
    }
    if (status >= 300 && status < 400) {
      redirect_ = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
      // This must be an error, as Run reads an invalid redirect_ as the end of the chain.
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
  std::string agent_;
  QNetworkAccessManager manager_;
  QEventLoop loop_;
  QNetworkReply* reply_ = nullptr;
  QUrl redirect_;
  std::string body_;
  std::string error_;
};

}  // namespace
}  // namespace exch

// The url is measured by length and needs no terminator, while agent must be null-terminated. Both
// options and result must be non-null; the outcome is written to result on every path.
extern "C" __attribute__((visibility("default"))) void HvFetchHttp(const char* url, std::size_t length,
                                                                  const exch::FetchOptions* options, std::int64_t cap,
                                                                  const char* agent, exch::FetchResult* result) {
  QUrl qurl(QString::fromUtf8(url, static_cast<qsizetype>(length)), QUrl::StrictMode);
  if (!qurl.isValid() || qurl.host().isEmpty()) {
    *result = exch::Fail("the address is not valid");
    return;
  }
  // Set once per process, on the first valid address, and before HttpFetch creates its network
  // manager. The setting applies to the whole application.
  static const bool proxies = [] {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    return true;
  }();
  (void)proxies;
  exch::HttpFetch fetch(*options, cap, agent);
  *result = fetch.Run(qurl);
}
