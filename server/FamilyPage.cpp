/*
 * Builds the pages of the family site as HTML strings from the values it is given, and keeps no
 * state between calls. The public methods write a page's own content and pass it to Page, which
 * adds the head, the header and the title. Text is escaped with E where it enters the markup, so
 * finished HTML can be joined but must not be escaped again. Child takes the longest path: it
 * turns a progress summary into cards, charts and tables, with Chart writing the numbers that the
 * script reads later in the browser.
 */
#include "server/FamilyPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "server/ResetPage.h"

namespace server {

namespace {

// Used for text between tags and for values inside double-quoted attributes, so what Escape
// returns has to suit both places.
std::string E(const std::string& text) { return ResetPage::Escape(text); }

// The title is escaped here, but content goes in as it is, so callers must escape their own values
// first. Style and script are linked rather than written inline, because the page's
// Content-Security-Policy allows them only from this server.
std::string Page(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n<title>" +
         E(title) +
         " - Glyph Dash</title>\n<link rel=\"stylesheet\" href=\"/family/style.css\">\n"
         "<script src=\"/family/chart.js\" defer></script>\n</head>\n<body>\n<header><span class=\"brand\">Glyph "
         "Dash</span> family page</header>\n<main>\n<h1>" +
         E(title) + "</h1>\n" + content + "</main>\n</body>\n</html>\n";
}

// Rounds to the given number of decimals: 61.7 with 0 decimals gives "62". Text longer than 31
// characters would be cut off, not overflow.
std::string Number(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Works in UTC, whatever the server's time zone: t = 0 with "%d %b" gives "01 Jan". A time that
// gmtime_r can't convert gives an empty string. The formatted text has to fit in 31 characters,
// since strftime leaves the buffer unspecified when it does not.
std::string Date(int64_t t, const char* format) {
  std::time_t when = static_cast<std::time_t>(t);
  std::tm utc{};
  char text[32] = "";
  if (gmtime_r(&when, &utc)) std::strftime(text, sizeof text, format, &utc);
  return text;
}

// Only the value is escaped, so the name must be a plain literal.
std::string Hidden(const char* name, const std::string& value) {
  return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + E(value) + "\">\n";
}

// Signing out is a POST that carries the session's token, so merely following a link can't end a
// session.
std::string SignOutForm(const std::string& csrf) {
  return "<form method=\"post\" action=\"/family/sign-out\" class=\"sign-out\">\n" + Hidden("csrf", csrf) +
         "<button type=\"submit\" id=\"sign-out\">Sign out</button>\n</form>\n";
}

// A chart's figure: the script draws `labels` and `values`; the table keeps
// the same numbers for readers without it.
std::string Chart(const std::string& id, const std::string& title, const char* type, const std::string& unit,
                  double max, const std::vector<std::string>& labels, const std::vector<std::string>& values) {
  std::string l, v, rows;
  // The labels set the count, so values must be at least as long. "01 Jan" and "02 Jan" with 3 and
  // 0 become "01 Jan|02 Jan" and "3,0"; a label must not contain "|", or the script would split it
  // in two.
  for (size_t i = 0; i < labels.size(); ++i) {
    l += (i ? "|" : "") + labels[i];
    v += (i ? "," : "") + values[i];
    rows += "<tr><td>" + E(labels[i]) + "</td><td>" + E(values[i]) + "</td></tr>";
  }
  // The id and type are inserted unescaped and have to be literals. The joined lists are escaped
  // for the attribute, and the browser undoes that before the script reads them. Empty lists still
  // give a figure, in which the script writes that there are no races.
  return "<figure class=\"chart\" id=\"" + id + "\" data-type=\"" + type + "\" data-unit=\"" + E(unit) +
         "\" data-max=\"" + Number(max, 0) + "\" data-labels=\"" + E(l) + "\" data-values=\"" + E(v) +
         "\">\n<figcaption>" + E(title) + "</figcaption>\n<table class=\"figures\"><tr><th>When</th><th>" + E(unit) +
         "</th></tr>" + rows + "</table>\n</figure>\n";
}

}  // namespace

std::string FamilyPage::SignInRequest(const std::string& formToken, const std::string& message) {
  return Page("See how your children are doing",
              "<p>Type the e-mail address your children gave when they signed up for Glyph Dash. We will send it a "
              "link that opens this page.</p>\n" +
                  (message.empty() ? "" : "<p class=\"notice\" id=\"notice\">" + E(message) + "</p>\n") +
                  "<form method=\"post\" action=\"/family/link\">\n" + Hidden("form_token", formToken) +
                  "<p><label for=\"email\">Parent e-mail address</label><br>\n"
                  "<input type=\"email\" id=\"email\" name=\"email\" maxlength=\"254\" autocomplete=\"email\" "
                  "required></p>\n<p><button type=\"submit\" id=\"send\">Send me a sign-in link</button></p>\n"
                  "</form>\n");
}

// The wording must hold whether or not a mail went out. The 15 minutes are written by hand and
// have to agree with FamilyService::kLinkSeconds.
std::string FamilyPage::LinkSent() {
  return Page("Look in your mail",
              "<p id=\"outcome\">If children signed up with this address, we sent it a sign-in link. The link works "
              "once, for 15 minutes.</p>\n<p><a href=\"/family/\">Back</a></p>\n");
}

std::string FamilyPage::ConfirmSignIn(const std::string& code, const std::string& formToken) {
  return Page("Open the family page",
              "<form method=\"post\" action=\"/family/sign-in\">\n" + Hidden("code", code) +
                  Hidden("form_token", formToken) +
                  "<p><button type=\"submit\" id=\"open\">Open the family page</button></p>\n</form>\n");
}

std::string FamilyPage::Overview(const std::vector<Account>& children, const std::string& csrf) {
  std::string list;
  for (const auto& child : children) {
    list += "<li><a class=\"child\" href=\"/family/child?id=" + E(child.id) + "\">" + E(child.username) +
            "</a> <span class=\"muted\">" + E(child.name) + ", " + std::to_string(child.age) + "</span></li>\n";
  }
  // A session can outlast the last registered child of its address, so an empty list is a normal
  // case.
  if (list.empty()) list = "<li>No registered players use this address any more.</li>\n";
  return Page("Your children", "<ul class=\"children\" id=\"children\">\n" + list + "</ul>\n" + SignOutForm(csrf));
}

std::string FamilyPage::Child(const FamilyService::ChildView& view, const std::string& csrf) {
  const ProgressSummary& p = view.progress;
  std::string content = "<p><a href=\"/family/\">All children</a></p>\n<section class=\"cards\">\n";
  // Appends straight to content, so the cards appear in the order of the calls.
  auto card = [&](const std::string& id, const std::string& value, const std::string& label) {
    content += "<div class=\"card\"><span class=\"value\" id=\"" + id + "\">" + E(value) +
               "</span><span class=\"label\">" + E(label) + "</span></div>\n";
  };
  card("races", std::to_string(p.races), "races kept");
  card("average-wpm", Number(p.averageWpm, 0), "words per minute on average");
  card("best-wpm", Number(p.bestWpm, 0), "best words per minute");
  card("average-accuracy", Number(p.averageAccuracyPercent, 0) + "%", "letters right the first time");
  content += "</section>\n";

  std::vector<std::string> dayLabels, dayValues;
  // Starting at 1 keeps the scale above zero when no day has a race. A busiest day of 6 gives
  // data-max 6, which the script turns into grid lines at 0, 2, 4, 6 and 8.
  double mostRaces = 1;
  for (const auto& d : p.days) {
    dayLabels.push_back(Date(d.start, "%d %b"));
    dayValues.push_back(std::to_string(d.races));
    mostRaces = std::max(mostRaces, static_cast<double>(d.races));
  }
  content +=
      Chart("races-per-day", "Races per day (last 14 days, UTC)", "bar", "races", mostRaces, dayLabels, dayValues);
  std::vector<std::string> when, wpm, accuracy;
  double fastest = 10;
  for (const auto& point : p.points) {
    // One pass fills the lists side by side, so both charts below share the same time labels index
    // for index.
    when.push_back(Date(point.at, "%d %b %H:%M"));
    wpm.push_back(Number(point.wpm, 0));
    accuracy.push_back(Number(point.accuracyPercent, 0));
    fastest = std::max(fastest, point.wpm);
  }
  content += Chart("wpm-over-time", "Words per minute, race by race", "line", "WPM", std::ceil(fastest), when, wpm);
  // The scale is fixed at 100, so the grid lines stand at 25, 50, 75 and 100 for every child,
  // however low the values are.
  content += Chart("accuracy-over-time", "Accuracy, race by race", "line", "%", 100, when, accuracy);

  content += "<h2>Keys to practise</h2>\n";
  if (p.weakKeys.empty()) {
    content += "<p id=\"weak-keys\">No key stands out yet.</p>\n";
  } else {
    content += "<table id=\"weak-keys\"><tr><th>Key</th><th>Missed</th><th>Typed</th><th>Average time</th></tr>\n";
    for (const auto& k : p.weakKeys) {
      content += "<tr><td class=\"key\">" + E(k.key) + "</td><td>" + std::to_string(k.misses) + "</td><td>" +
                 std::to_string(k.tries) + "</td><td>" + std::to_string(k.averageMs) + " ms</td></tr>\n";
    }
    content += "</table>\n";
  }
  content += "<h2>Weekly competitions</h2>\n";
  if (view.places.empty()) {
    content += "<p id=\"places\">No finished competition week yet.</p>\n";
  } else {
    content += "<table id=\"places\"><tr><th>Week</th><th>Place</th><th>Best score</th></tr>\n";
    for (const auto& w : view.places) {
      content += "<tr><td>" + Date(w.weekStart, "%d %b %Y") + "</td><td>" + std::to_string(w.position) + "</td><td>" +
                 std::to_string(w.score) + "</td></tr>\n";
    }
    content += "</table>\n";
  }
  // The username goes in raw because Page escapes its title; escaping it here would show entities
  // to the reader.
  return Page(view.account.username, content + SignOutForm(csrf));
}

std::string FamilyPage::Refused(const std::string& title, const std::string& message) {
  return Page(title, "<p id=\"outcome\">" + E(message) + "</p>\n<p><a href=\"/family/\">To the family page</a></p>\n");
}

}  // namespace server
