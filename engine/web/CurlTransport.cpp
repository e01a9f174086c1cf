/*
 * Runs HTTP requests on one curl multi handle without blocking the caller. Start configures a
 * Transfer and hands it to curl, Poll moves all transfers forward and passes finished ones to
 * Finish, and Finish turns curl's result into a response and calls the completion. Requests that
 * cannot be set up wait in failedAtStart_ until the next Poll, so completions run from Poll and
 * not from Start. Nothing progresses unless Poll is called repeatedly; Wait lets a caller sleep
 * between calls.
 */
#include "engine/web/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/web/Url.h"

namespace engine {

namespace {

void GlobalInitOnce() {
  // curl's global setup has to come before other curl use and should happen once per process,
  // however many transports are built.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Text made up only of blanks gives an empty string, as both ends meet.
std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

bool StartsWithHttpStatusLine(std::string_view line) { return line.size() >= 5 && line.substr(0, 5) == "HTTP/"; }

// The short message a player or a log line may see for a failed transfer.
std::string ConnectionErrorText(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return "Unable to complete SSL connection";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit exceeded";
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Malformed URL";
    default:
      // Codes without a wording of their own get curl's own description, so the text is not empty.
      return curl_easy_strerror(code);
  }
}

}  // namespace

// One request in flight, with the curl objects it owns. curl keeps raw pointers to it for the
// callbacks and the private data, so it must not move in memory; it is held by unique_ptr, and
// only that pointer is moved into the map.
struct CurlTransport::Transfer {
  Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  Completion onDone;
  size_t maxBytes = 0;
  bool tooLarge = false;
  std::string body;
  HttpHeaders headers;

  ~Transfer() {
    // The handle goes first because it still refers to the header list, which curl does not copy.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // The limit is checked before appending, so the body never grows past it. With a limit of 1000
    // and 900 bytes held, a piece of 200 is refused whole. The count is of bytes as curl delivers
    // them, after any decoding.
    if (t->body.size() + n > t->maxBytes) {
      // Finish needs this flag to tell an oversized body from other write errors.
      t->tooLarge = true;
      return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
  }

  // curl calls this once per header line, line ending included, which is why both parts are
  // trimmed. The split is at the first colon, so a value such as a URL keeps its own colons. Lines
  // without a colon, like the blank one that ends the headers, are passed over, and repeated names
  // stay separate entries.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (StartsWithHttpStatusLine(line)) {
      // A new response begins (after a redirect or a 100 Continue): only the
      // final one's headers count.
      t->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      t->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    // Returning anything but the full count would make curl abort the transfer.
    return n;
  }
};

CurlTransport::CurlTransport(size_t maxResponseBytes) : maxResponseBytes_(maxResponseBytes) {
  // This must run before curl_multi_init.
  GlobalInitOnce();
  multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Handles leave the multi handle before they are freed, and the multi handle is freed last, the
  // order curl asks for. Completions still pending are dropped without being called.
  for (auto& [id, t] : transfers_) {
    if (multi) curl_multi_remove_handle(multi, t->easy);
  }
  transfers_.clear();
  if (multi) curl_multi_cleanup(multi);
}

// Returns an id even when setup fails. The failure is queued for Poll, so the caller has the id
// before its completion can run.
Transport::Id CurlTransport::Start(TransportRequest request, Completion onDone) {
  const Id id = ++nextId_;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->onDone = std::move(onDone);
  t->maxBytes = maxResponseBytes_;
  t->easy = curl_easy_init();
  if (!multi_ || !t->easy) {
    failedAtStart_.emplace_back(id, std::move(t->onDone));
    return id;
  }

  CURL* h = t->easy;
  // A timeout of zero or less means the default, not "no limit"; curl itself would read a zero
  // total timeout as unlimited.
  const auto connectMs = request.connectTimeout.count() > 0 ? request.connectTimeout : kDefaultConnectTimeout;
  const auto totalMs = request.totalTimeout.count() > 0 ? request.totalTimeout : kDefaultTotalTimeout;
  const std::string userAgent = "GlyphDash/" + Application::version();

  bool ok = true;
  // Collects the result of each option. One refused option fails the whole request below, so
  // nothing is sent with a setting, such as certificate checks, left out.
  auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
  set(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()));
  set(curl_easy_setopt(h, CURLOPT_PRIVATE, t.get()));
  set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects));
  set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  // Verification stays on whatever the server: a backend with a bad
  // certificate is a connection error, not something to click through.
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs.count())));
  set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs.count())));
  set(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""));
  set(curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str()));
  set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnBody));
  set(curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get()));
  set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader));
  set(curl_easy_setopt(h, CURLOPT_HEADERDATA, t.get()));
  // A local backend is never reached through a proxy from the environment.
  if (auto parts = Url::Parse(request.url); parts && Url::IsLoopbackHost(parts->host)) {
    set(curl_easy_setopt(h, CURLOPT_PROXY, ""));
  }

  auto addHeader = [&t](const std::string& line) {
    // curl copies the line, so a temporary string will do. A null result means the append failed;
    // storing it would lose the list built so far.
    if (curl_slist* next = curl_slist_append(t->headerList, line.c_str())) t->headerList = next;
  };
  for (const auto& [name, value] : request.headers) {
    // "Name;" is how curl is told to send a header with an empty value.
    addHeader(value.empty() ? name + ";" : name + ": " + value);
  }
  if (!request.contentType.empty()) {
    addHeader("Content-Type: " + request.contentType);
  } else if (request.method == HttpMethod::Post) {
    addHeader("Content-Type:");  // no type rather than curl's form default
  }
  // The size is set before the body because CURLOPT_COPYPOSTFIELDS copies that many bytes. A body
  // containing zero bytes is therefore sent whole, and the request need not outlive Start.
  if (request.method == HttpMethod::Post) {
    // Send the body straight away instead of waiting up to a second for a
    // "100 Continue" many servers never send.
    addHeader("Expect:");
    set(curl_easy_setopt(h, CURLOPT_POST, 1L));
    set(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
    set(curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.data()));
  } else {
    set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
  }
  // Set only after the last append, and the list must live as long as the handle, so the Transfer
  // owns it.
  if (t->headerList) set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, t->headerList));

  if (!ok || curl_multi_add_handle(static_cast<CURLM*>(multi_), h) != CURLM_OK) {
    failedAtStart_.emplace_back(id, std::move(t->onDone));
    return id;
  }
  transfers_.emplace(id, std::move(t));
  return id;
}

// Covers both places a request can be: queued as failed, or in flight. The completion is not
// called from here, and an unknown or finished id does nothing.
void CurlTransport::Cancel(Id id) {
  std::erase_if(failedAtStart_, [id](const auto& f) { return f.first == id; });
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  // The handle must leave the multi handle before the erase, which frees it.
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  transfers_.erase(it);
}

void CurlTransport::Finish(Transfer& t, int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  TransportResponse r;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // Completed means that an HTTP answer arrived whole, whatever its status: a 404 lands here too,
  // with its headers and body.
  if (code == CURLE_OK) {
    r.outcome = TransportOutcome::Completed;
    r.status = status;
    r.headers = std::move(t.headers);
    r.body = std::move(t.body);
  } else if ((code == CURLE_WRITE_ERROR && t.tooLarge) || code == CURLE_BAD_CONTENT_ENCODING) {
    // The server answered, but we could not take the body in.
    r.outcome = TransportOutcome::DataProcessingError;
    r.status = status;
    r.headers = std::move(t.headers);
    r.error = t.tooLarge ? "Response too large" : "Failed to decode response";
  } else {
    // The status stays unset here, as no usable answer came.
    r.outcome = TransportOutcome::ConnectionError;
    r.error = ConnectionErrorText(code);
  }

  // Detach the transfer before its completion runs: the completion may start
  // or cancel other requests.
  Completion onDone = std::move(t.onDone);
  // The id is copied because erase destroys t; after that only the locals may be used.
  const Id id = t.id;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
  transfers_.erase(id);
  if (onDone) onDone(std::move(r));
}

void CurlTransport::Wait(std::chrono::milliseconds longest) {
  // Failed requests are already due for reporting, so it returns at once and lets Poll deliver
  // them. Otherwise it sleeps until there is network activity or the time is up.
  if (!multi_ || !failedAtStart_.empty()) return;
  int ready = 0;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(longest.count()), &ready);
}

void CurlTransport::Poll() {
  if (!failedAtStart_.empty()) {
    // The list is moved out first because a completion may call Start, which can append to
    // failedAtStart_ during the loop. Such new failures are reported by the next Poll.
    auto failed = std::move(failedAtStart_);
    failedAtStart_.clear();
    for (auto& [id, onDone] : failed) {
      TransportResponse r;
      r.outcome = TransportOutcome::ConnectionError;
      r.error = "Request setup failed";
      if (onDone) onDone(std::move(r));
    }
  }
  if (!multi_ || transfers_.empty()) return;

  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  // Does what can be done now without waiting. The body and header callbacks run inside this call.
  curl_multi_perform(multi, &running);
  int left = 0;
  // One message at a time: removing a handle also drops its queued message,
  // so a transfer cancelled by an earlier completion is never reported.
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = reinterpret_cast<Transfer*>(priv);
    // Read before Finish, because removing the handle there makes msg invalid.
    const int result = msg->data.result;
    if (t && transfers_.count(t->id)) Finish(*t, result);
  }
}

}  // namespace engine
