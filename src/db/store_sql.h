#pragma once

// The statements that build a new store, compiled in from schema.sql and seed.sql.
namespace store_sql
{
extern const char *const kSchema;
extern const char *const kSeed;
// Stored in PRAGMA user_version of every store this code creates.
constexpr int kSchemaVersion = 2;
} // namespace store_sql
