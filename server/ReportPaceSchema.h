#pragma once

namespace server {

// The report pace's buckets (see ReportPace), kept in the database by a store
// that several server processes share, so that a player's reports count in
// one bucket whichever process takes them. A SQLite server is one process
// and keeps them in memory; the table stays empty there.
inline constexpr const char* kReportPaceSchema = R"sql(
CREATE TABLE report_pace (
  bucket       TEXT PRIMARY KEY,
  reports      REAL NOT NULL,
  filled_at_ms INTEGER NOT NULL
);
CREATE INDEX report_pace_by_time ON report_pace(filled_at_ms);
)sql";

}  // namespace server
