/*
 * Answers HTTP jobs from an in-memory route table, on whichever thread calls Start or Release.
 * Start turns a job into a Request, logs it, and either parks it while holding or passes it to
 * Run, which asks Answer for a Response and plays it back through the job's write, progress and
 * finish callbacks. The mutex guards routes, log, settings and held jobs, but is released before a
 * route handler or job callback runs, so these may call back into the transport.
 */
#include "engine/net/fake_http.h"

#include <algorithm>

namespace engine {

namespace {
// Gives 0 to 15 for a hex digit of either case; -1 is how PercentDecode recognises a malformed
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // For "%2F" this gives 2 * 16 + 15 = 47, a slash. An escape cut short or with a bad
            // digit, such as "%4" at the end or "%zz", is copied as it stands.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

FormFields DecodeForm(std::string_view body) {
    FormFields out;
    while (!body.empty()) {
        // Pairs are split before they are decoded, so an escaped "%26" stays inside its value.
        // "a=1&&b" gives ("a", "1") and ("b", ""): empty pairs are skipped and a missing "=" means
        // an empty value.
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            out.emplace_back(PercentDecode(pair.substr(0, eq)),
                             eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return out;
}

void FakeHttpTransport::On(std::string route, Response response) {
    On(std::move(route), [response](const Request&) { return response; });
}

void FakeHttpTransport::On(std::string route, Handler handler) {
    std::lock_guard lock(mutex_);
    // Setting a route again replaces its handler in place, so the table holds no duplicates.
    for (auto& r : routes_)
        if (r.first == route) {
            r.second = std::move(handler);
            return;
        }
    routes_.emplace_back(std::move(route), std::move(handler));
}

void FakeHttpTransport::SetDefault(Response response) {
    std::lock_guard lock(mutex_);
    default_ = std::move(response);
}

void FakeHttpTransport::SetChunkSize(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    chunk_ = bytes;
}

void FakeHttpTransport::Hold(bool on) {
    std::lock_guard lock(mutex_);
    hold_ = on;
}

std::size_t FakeHttpTransport::pending() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

std::vector<FakeHttpTransport::Request> FakeHttpTransport::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

int FakeHttpTransport::CountRequests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const Request& r) { return r.path == path; }));
}

void FakeHttpTransport::ClearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

FakeHttpTransport::Response FakeHttpTransport::Answer(const Request& r) const {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        std::size_t best = 0;
        for (const auto& [route, h] : routes_) {
            if (route == r.path) {
                // An exact match wins wherever it stands in the table, even over a wildcard
                // already chosen.
                handler = h;
                break;
            }
            // The prefix is compared without its "*". The >= lets a bare "*", whose prefix length
            // is 0, match while best is still 0.
            if (!route.empty() && route.back() == '*' && route.size() - 1 >= best &&
                r.path.compare(0, route.size() - 1, route, 0, route.size() - 1) == 0) {
                best = route.size() - 1;
                handler = h;
            }
        }
        if (!handler) return default_;
    }
    return handler(r);
}

void FakeHttpTransport::Start(std::shared_ptr<HttpJob> job) {
    Request r;
    r.method = job->method;
    r.url = job->url;
    std::size_t q = r.url.find('?');
    r.path = r.url.substr(0, q);
    if (q != std::string::npos) r.query = r.url.substr(q + 1);
    r.body = job->body;
    if (job->method == HttpMethod::Post) r.form = DecodeForm(job->body);
    {
        std::lock_guard lock(mutex_);
        // Logged before the hold test, so a held job already shows in requests().
        log_.push_back(r);
        if (hold_) {
            held_.emplace_back(std::move(job), std::move(r));
            return;
        }
    }
    Run(job, r);
}

int FakeHttpTransport::Release() {
    std::deque<std::pair<std::shared_ptr<HttpJob>, Request>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties held_ under the lock. A job started by a callback below while holding
        // is still on waits for the next Release.
        batch.swap(held_);
    }
    for (auto& [job, r] : batch) Run(job, r);
    return static_cast<int>(batch.size());
}

void FakeHttpTransport::Run(const std::shared_ptr<HttpJob>& job, const Request& r) {
    HttpResult result;
    // Tested when the job is answered, so one cancelled while held never reaches a route handler.
    if (job->cancelled) {
        result.error = HttpError::Cancelled;
        job->finish(std::move(result));
        return;
    }
    Response a = Answer(r);
    if (a.error != HttpError::None) {
        result.error = a.error;
        result.errorMessage = a.errorMessage;
        job->finish(std::move(result));
        return;
    }
    std::size_t chunk;
    {
        std::lock_guard lock(mutex_);
        // With chunk size 4 a body of 10 bytes goes out as 4, 4 and 2. The minimum of 1 keeps the
        // step above zero; an empty body makes no write call at all.
        chunk = chunk_ ? chunk_ : std::max<std::size_t>(a.body.size(), 1);
    }
    const auto total = static_cast<int64_t>(a.body.size());
    for (std::size_t at = 0; at < a.body.size(); at += chunk) {
        std::size_t n = std::min(chunk, a.body.size() - at);
        if (job->write && !job->write(a.body.data() + at, n)) {
            result.error = HttpError::Io;
            result.errorMessage = "write failed";
            job->finish(std::move(result));
            return;
        }
        if (job->progress) job->progress(static_cast<int64_t>(at + n), total);
    }
    result.status = a.status;
    job->finish(std::move(result));
}

}  // namespace engine
