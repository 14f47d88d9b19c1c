#include "update/HttpGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace horalux {

namespace {

constexpr char Agent[] = "Brenvik UpdInfo";
constexpr char Referer[] = "Horalux - Update Wizard";

}  // namespace

THTTPGet::THTTPGet(QObject* parent) : QObject(parent), answerDeadline_(new QTimer(this))
{
    answerDeadline_->setSingleShot(true);
    answerDeadline_->setInterval(DefaultAnswerTimeoutMs);
    connect(answerDeadline_, &QTimer::timeout, this, [this] {
        if (reply_)
            reply_->abort();  // ends as a failure, like a server out of reach
    });
}

THTTPGet::~THTTPGet()
{
    // Nothing may reach a client that is gone.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void THTTPGet::SetExtraAuthorities(const QList<QSslCertificate>& authorities)
{
    extraAuthorities_ = authorities;
}

void THTTPGet::SetTransferTimeout(int milliseconds)
{
    transferTimeoutMs_ = milliseconds;
}

void THTTPGet::SetAnswerTimeout(int milliseconds)
{
    answerDeadline_->setInterval(milliseconds);
}

QNetworkReply* THTTPGet::Start()
{
    const QUrl url(URL);
    if (url.scheme() != "https" || url.host().isEmpty())
        return nullptr;
    // Made at the first request: a program that never asks loads nothing of the network.
    if (!manager_)
        manager_ = new QNetworkAccessManager(this);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
    request.setRawHeader("Referer", Referer);
    request.setRawHeader("Accept", "*/*");
    // Each request asks the server itself, as a forced reload does.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs_);
    if (!extraAuthorities_.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(extraAuthorities_);
        request.setSslConfiguration(ssl);
    }
    aborted_ = false;
    received_ = 0;
    QNetworkReply* reply = manager_->get(request);
    // The deadline holds until the headers are complete, and again for each redirect's.
    answerDeadline_->start();
    connect(reply, &QNetworkReply::metaDataChanged, answerDeadline_, &QTimer::stop);
    connect(reply, &QNetworkReply::redirected, answerDeadline_, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::finished, answerDeadline_, &QTimer::stop);
    return reply;
}

void THTTPGet::FailLater()
{
    // The caller has not returned yet; it hears of the failure as of any other, afterwards.
    pendingError_ = true;
    QTimer::singleShot(0, this, [this] {
        pendingError_ = false;
        emit Error();
    });
}

void THTTPGet::GetString()
{
    if (Busy())
        return;
    body_.clear();
    reply_ = Start();
    if (!reply_) {
        FailLater();
        return;
    }
    connect(reply_, &QNetworkReply::readyRead, this, &THTTPGet::OnStringData);
    connect(reply_, &QNetworkReply::finished, this, &THTTPGet::OnStringFinished);
}

void THTTPGet::OnStringData()
{
    body_ += reply_->read(MaxStringSize - body_.size());
    if (body_.size() >= MaxStringSize && reply_->bytesAvailable() > 0)
        reply_->abort();  // no version file is this large; what came so far is judged as it is
}

void THTTPGet::OnStringFinished()
{
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // An aborted reply is closed: nothing more to read.
    if (body_.size() < MaxStringSize && reply->isOpen())
        body_ += reply->read(MaxStringSize - body_.size());
    reply->deleteLater();
    const QByteArray body = std::exchange(body_, QByteArray());
    if (!aborted_ && !body.isEmpty())
        emit DoneString(body);
    else
        emit Error();
}

void THTTPGet::GetFile()
{
    if (Busy())
        return;
    file_.setFileName(FileName);
    fileFailed_ = false;
    tooLarge_ = false;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FailLater();
        return;
    }
    reply_ = Start();
    if (!reply_) {
        file_.close();
        FailLater();
        return;
    }
    connect(reply_, &QNetworkReply::metaDataChanged, this, &THTTPGet::OnFileHeaders);
    connect(reply_, &QNetworkReply::readyRead, this, &THTTPGet::OnFileData);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 readed, qint64 total) {
        emit Progress(qMax<qint64>(total, 0), readed);
    });
    connect(reply_, &QNetworkReply::finished, this, &THTTPGet::OnFileFinished);
}

void THTTPGet::OnFileHeaders()
{
    // An answer that says it is too large is not taken at all.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxFileSize) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void THTTPGet::OnFileData()
{
    if (!Store(reply_->readAll()))
        reply_->abort();
}

bool THTTPGet::Store(const QByteArray& data)
{
    // A server may send more than it announced, or announce nothing: the disk is not its to fill.
    if (received_ + data.size() > MaxFileSize) {
        tooLarge_ = true;
        return false;
    }
    received_ += data.size();
    if (file_.write(data) != data.size()) {
        // A full disk: what is on it is incomplete, and saying so is all that is left.
        fileFailed_ = true;
        return false;
    }
    return true;
}

void THTTPGet::OnFileFinished()
{
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!fileFailed_ && !tooLarge_ && !aborted_)
        Store(reply->readAll());
    fileFailed_ = !file_.flush() || fileFailed_;
    file_.close();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = length.isValid() ? length.toLongLong() : 0;
    reply->deleteLater();
    if (!aborted_ && !fileFailed_ && !tooLarge_ && received_ == announced)
        emit DoneFile(FileName, announced);
    else
        emit Error();
}

void THTTPGet::Abort()
{
    if (!reply_)
        return;
    aborted_ = true;
    reply_->abort();  // finishes the request at once, with Error
}

}  // namespace horalux
