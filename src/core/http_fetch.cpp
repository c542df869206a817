/*
 * Performs every HTTP GET of the program through libcurl. perform builds an easy handle with the
 * shared cookie jar, merged request headers and size and stall limits. It runs that handle on its
 * own multi handle, registered with the thread's FetchCanceller. It then books the result to
 * FetchHealth and keeps it as the thread's last fetch. The public helpers differ only in where the
 * body goes: memory, a reply with its outcome, decoded text or a file.
 */
#include "http_fetch.h"

#include "config.h"
#include "fetch_canceller.h"
#include "fetch_health.h"
#include "fetch_target.h"
#include "text_codec.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <algorithm>

#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

const char *const kTarselUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
    "2.0.50727; .NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

namespace
{

// Connecting, and the longest wait for the next byte; tests shorten them.
std::atomic<long> gConnectTimeoutMs{15000};
std::atomic<long> gReceiveStallSeconds{15};
// A text reply over 32 MiB ends its transfer as SizeCap.
constexpr qint64 kMaxTextBytes = 32 * 1024 * 1024;
// Update archives can be large; a file on disk costs no memory.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

void initCurlOnce()
{
    static std::once_flag once;
    // call_once runs curl_global_init a single time, whichever thread fetches or builds the jar
    // first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One cookie jar shared by every fetch of every thread, guarded per kind of shared data.
class CookieJar
{
public:
    static CookieJar &instance()
    {
        static CookieJar jar;
        return jar;
    }

    CURLSH *share() const { return m_share; }

    void useFile(const QString &path)
    {
        std::lock_guard lock(m_fileMutex);
        m_path = QFile::encodeName(path);
        // An empty file is created first so that the owner-only permissions below apply before any
        // cookie is written.
        if (!QFile::exists(path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        CURL *h = curl_easy_init();
        if (!h)
            return;
        curl_easy_setopt(h, CURLOPT_SHARE, m_share);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, m_path.constData());
        // RELOAD reads the file into the share through a throwaway easy handle, so later fetches
        // on every thread see those cookies.
        curl_easy_setopt(h, CURLOPT_COOKIELIST, "RELOAD");
        curl_easy_cleanup(h);
    }

    // After a reply that set a cookie: written at most once a minute (and always at shutdown),
    // since many sites set cookies on every reply.
    void saveSoon()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        qint64 last = m_lastSave.load();
        // The compare-exchange lets only one of several racing threads write; the others return.
        // Because m_lastSave starts at 0, the first reply that sets a cookie saves at once.
        if (now - last < kSaveIntervalMs || !m_lastSave.compare_exchange_strong(last, now))
            return;
        save();
    }

    void save()
    {
        std::lock_guard lock(m_fileMutex);
        // Without a call to useFile there is no path, and cookies stay in memory only.
        if (m_path.isEmpty())
            return;
        CURL *h = curl_easy_init();
        if (!h)
            return;
        curl_easy_setopt(h, CURLOPT_SHARE, m_share);
        curl_easy_setopt(h, CURLOPT_COOKIEJAR, m_path.constData());
        curl_easy_setopt(h, CURLOPT_COOKIELIST, "FLUSH");
        curl_easy_cleanup(h); // writes the jar
        QFile::setPermissions(QFile::decodeName(m_path), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    CookieJar()
    {
        initCurlOnce();
        m_share = curl_share_init();
        // Only cookies are shared; each fetch still uses its own connections.
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    }

    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        // curl passes the kind of data being locked, and each kind has its own mutex; the modulo
        // keeps the index inside the array.
        static_cast<CookieJar *>(self)->m_locks[size_t(data) % kLocks].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<CookieJar *>(self)->m_locks[size_t(data) % kLocks].unlock();
    }

    static constexpr size_t kLocks = CURL_LOCK_DATA_LAST;
    std::array<std::mutex, kLocks> m_locks;
    CURLSH *m_share = nullptr;
    std::mutex m_fileMutex;
    QByteArray m_path;
    static constexpr qint64 kSaveIntervalMs = 60 * 1000;
    std::atomic<qint64> m_lastSave{0};
};

struct Transfer {
    std::function<bool(const char *, size_t)> sink; // false stops the transfer
    qint64 limit = kMaxTextBytes;
    qint64 received = 0;
    bool tooLarge = false;
    bool setCookie = false;
};

// Bytes are counted before being handed on. Returning 0 makes curl abort the transfer with a write
// error, which recordFetch reports as SizeCap when tooLarge is set.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->received += qint64(n);
    if (t->received > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    return t->sink(data, n) ? n : 0;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    const size_t n = size * count;
    // This only notes that the reply set a cookie; curl stores the cookie in the share itself. A
    // line no longer than the header name is skipped.
    if (n > 11 && qstrnicmp(data, "set-cookie:", 11) == 0)
        static_cast<Transfer *>(user)->setCookie = true;
    return n;
}

QByteArray headerName(const QByteArray &line)
{
    // A line without a colon counts as a whole name, so it still replaces an earlier line of the
    // same name.
    const int colon = line.indexOf(':');
    return (colon < 0 ? line : line.left(colon)).trimmed().toLower();
}

// Request headers: ours, then the service's configured lines, then the caller's line; a later
// line replaces an earlier one of the same name.
curl_slist *requestHeaders(int slot, const QStringList &extraHeaders)
{
    QList<QByteArray> lines{"Pragma: no-cache", "Cache-Control: no-cache"};
    auto put = [&lines](const QByteArray &line) {
        // Lines holding CR or LF are dropped, so a configured or caller line cannot add further
        // header lines.
        if (line.isEmpty() || line.contains('\r') || line.contains('\n'))
            return;
        const QByteArray name = headerName(line);
        // Example: a configured "Cache-Control: max-age=0" removes the default Cache-Control line,
        // and a Cache-Control line from the caller would in turn remove that one.
        lines.removeIf([&name](const QByteArray &l) { return headerName(l) == name; });
        lines.append(line);
    };
    for (const QString &line : FetchSlotHeaders(slot))
        put(line.trimmed().toUtf8());
    for (const QString &line : extraHeaders)
        put(line.trimmed().toUtf8());
    curl_slist *headers = nullptr;
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    return headers;
}

// Codes not listed, such as name lookup or write errors, become Other; recordFetch then adds
// curl's message as the detail.
FetchOutcome outcomeOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return FetchOutcome::Answered;
    case CURLE_COULDNT_CONNECT:
        return FetchOutcome::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchOutcome::TimedOut;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return FetchOutcome::Reset;
    case CURLE_FILESIZE_EXCEEDED:
        return FetchOutcome::SizeCap;
    default:
        return FetchOutcome::Other;
    }
}

// The latest fetch of each thread, for the messages that say why a fetch failed.
thread_local FetchRecord tlsLastFetch;

// Books one finished fetch to its service's health.
FetchRecord recordFetch(int slot, qint64 startMs, const QElapsedTimer &clock, const Transfer &t,
                        CURLcode code, long status, bool aborted)
{
    FetchRecord r;
    r.slot = slot;
    r.startMs = startMs;
    r.durationMs = clock.elapsed();
    r.bytes = t.received;
    r.httpStatus = int(status);
    // Order matters. A cancel or a size cap can end with any curl code, so both are tested before
    // the code. A complete reply with a status of 400 or more is HttpError even though curl
    // reports success.
    if (aborted)
        r.outcome = FetchOutcome::Aborted;
    else if (t.tooLarge)
        r.outcome = FetchOutcome::SizeCap;
    else if (code == CURLE_OK && status >= 400)
        r.outcome = FetchOutcome::HttpError;
    else
        r.outcome = outcomeOf(code);
    if (r.outcome == FetchOutcome::Other)
        r.detail = curl_easy_strerror(code);
    FetchHealth::instance().Record(r);
    // This is kept per thread, so LastFetchFailure explains the caller's own last fetch and not
    // another thread's.
    tlsLastFetch = r;
    return r;
}

// Runs one GET on a multi handle so that the thread's canceller can wake and end it at once.
bool perform(const QString &address, const QStringList &extraHeaders, Transfer &transfer,
             FetchRecord *outcome = nullptr)
{
    initCurlOnce();
    FetchCanceller &canceller = FetchCanceller::forCurrentThread();
    // A cancelled thread fails at once, without touching curl and without booking a health record.
    if (canceller.isCancelled()) {
        tlsLastFetch = FetchRecord{};
        tlsLastFetch.outcome = FetchOutcome::Aborted;
        if (outcome)
            outcome->outcome = FetchOutcome::Aborted;
        return false;
    }

    const int slot = FetchSlotOf(address);
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer clock;
    clock.start();

    // curl would take "Thanks.aspx" (a page of an own service that is not set) for a host name.
    const QString trimmed = address.trimmed();
    if (!trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // Booked as an unsupported protocol, which outcomeOf maps to Other with curl's text as the
        // detail.
        const FetchRecord r =
            recordFetch(slot, startMs, clock, transfer, CURLE_UNSUPPORTED_PROTOCOL, 0, false);
        if (outcome)
            *outcome = r;
        return false;
    }

    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    // The failure is booked as out of memory, so the health window still shows it.
    if (!easy || !multi) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        const FetchRecord r = recordFetch(slot, startMs, clock, transfer, CURLE_OUT_OF_MEMORY, 0, false);
        if (outcome)
            *outcome = r;
        return false;
    }

    const QByteArray url = address.trimmed().toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // Only http and https are allowed, both for the first request and for each of up to 10
    // redirects.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // HTTP/1.0, with gzip or deflate accepted; curl decodes the body before onBody sees it.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kTarselUserAgent);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip,deflate");
    // NOSIGNAL keeps curl from using signals for its timeouts, which threaded use needs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl stops early when the size it is told exceeds the limit; onBody still guards bodies sent
    // without a length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.limit));
    curl_easy_setopt(easy, CURLOPT_SHARE, CookieJar::instance().share());
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on; the jar is the share
    const QByteArray caFile = QFile::encodeName(TarselConfig::current().caFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, gConnectTimeoutMs.load());
    // A stall means less than 1 byte per second for LOW_SPEED_TIME seconds. That time is the
    // shorter of the test setting and the configured receive time-out; for example, 15 and 5 give
    // 5.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(
        easy, CURLOPT_LOW_SPEED_TIME,
        std::min(gReceiveStallSeconds.load(), long(TarselConfig::current().receiveTimeoutSeconds)));

    // Always from the server, never from a cache on the way.
    curl_slist *headers = requestHeaders(slot, extraHeaders);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

    curl_multi_add_handle(multi, easy);
    // Attached before the loop, so a cancel from now on wakes curl_multi_poll at once instead of
    // after its 1-second wait.
    canceller.attach(multi);

    bool ok = false;
    bool aborted = false;
    CURLcode result = CURLE_FAILED_INIT;
    int running = 1;
    while (true) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        // With nothing running the transfer is over, and its result is read from the message
        // queue. ok stays false if there is no done message for this handle.
        if (!running) {
            int left = 0;
            while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                    result = msg->data.result;
                    ok = result == CURLE_OK;
                }
            }
            break;
        }
        if (canceller.isCancelled()) {
            aborted = true;
            break;
        }
        // Waits up to 1000 ms for socket activity or for a curl_multi_wakeup from cancel. The flag
        // is checked again because the wakeup may be what ended the wait.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (canceller.isCancelled()) {
            aborted = true;
            break;
        }
    }

    // Detached before cleanup, so cancel never wakes a multi handle that is being freed.
    canceller.detach();
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const FetchRecord record = recordFetch(slot, startMs, clock, transfer, result, status, aborted);
    if (outcome)
        *outcome = record;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);

    // Cookies are saved after the handles are gone, outside the canceller's lock.
    if (transfer.setCookie)
        CookieJar::instance().saveSoon();
    // A status of 400 or more still returns true here, so HttpGetBytes and DownloadFile keep the
    // error page. Only HttpGet's outcome separates out HttpError.
    return ok && !aborted && !transfer.tooLarge;
}

} // namespace

QByteArray HttpGetBytes(const QString &address, const QString &extraHeader)
{
    QByteArray body;
    Transfer transfer;
    transfer.sink = [&body](const char *data, size_t n) {
        body.append(data, qsizetype(n));
        return true;
    };
    // An empty extraHeader gives an empty line, which requestHeaders drops.
    if (!perform(address, QStringList{extraHeader}, transfer))
        return QByteArray();
    return body;
}

HttpReply HttpGet(const QString &address, const QStringList &headerLines)
{
    HttpReply reply;
    Transfer transfer;
    transfer.sink = [&reply](const char *data, size_t n) {
        reply.body.append(data, qsizetype(n));
        return true;
    };
    FetchRecord record;
    perform(address, headerLines, transfer, &record);
    reply.outcome = record.outcome;
    reply.httpStatus = record.httpStatus;
    reply.detail = record.detail;
    // Any outcome other than Answered, HttpError included, gives an empty body; the status and
    // detail are kept.
    if (reply.outcome != FetchOutcome::Answered)
        reply.body.clear();
    return reply;
}

QString HttpGetText(const QString &address, const QString &extraHeader)
{
    const QByteArray body = HttpGetBytes(address, extraHeader);
    return body.isEmpty() ? QString() : DecodeReplyBody(body);
}

FetchRecord LastFetchRecord()
{
    return tlsLastFetch;
}

QString LastFetchFailure()
{
    const FetchRecord &r = tlsLastFetch;
    // Reflects this thread's last perform, including a cancel before the fetch started. It is
    // empty when that fetch was answered.
    return r.outcome == FetchOutcome::Answered ? QString()
                                               : FetchOutcomeText(r.outcome, r.httpStatus, r.detail);
}

bool DownloadFile(const QString &address, const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Transfer transfer;
    transfer.limit = kMaxFileBytes;
    // A short write stops the transfer, because onBody then returns 0.
    transfer.sink = [&file](const char *data, size_t n) { return file.write(data, qint64(n)) == qint64(n); };
    const bool ok = perform(address, QStringList(), transfer);
    file.close();
    // The file is opened and truncated before the fetch, so a failed fetch leaves an empty or
    // partial file behind.
    return ok && file.error() == QFile::NoError;
}

void SetFetchTimeouts(int connectMs, int stallSeconds)
{
    // Applies to fetches started afterwards. The stall time is still capped by
    // receiveTimeoutSeconds.
    gConnectTimeoutMs = connectMs;
    gReceiveStallSeconds = stallSeconds;
}

void UseCookieFile(const QString &path)
{
    CookieJar::instance().useFile(path);
}

void SaveCookies()
{
    CookieJar::instance().save();
}
