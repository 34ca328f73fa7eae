#pragma once

class SqliteDatabase;

// For one transaction that empties whole tables: while it lives, the store
// does not enforce links itself, so `DELETE FROM` a table that links to
// another drops its pages (and its indexes' pages) in one pass instead of
// deleting row by row and looking each row's link up; and the pages freed
// that way are not overwritten with zeros (the content of pages kept still
// is; freed pages are reused by later writes). Whoever uses it checks the
// links it wrote itself before committing.
//
// Changes nothing when a transaction is open (these settings cannot change
// then): the rows are deleted one by one, as without it.
class QuickEmptyMode {
public:
    explicit QuickEmptyMode(SqliteDatabase& database);
    ~QuickEmptyMode();
    QuickEmptyMode(const QuickEmptyMode&) = delete;
    QuickEmptyMode& operator=(const QuickEmptyMode&) = delete;

    // Whether links go unenforced: the caller checks them.
    bool active() const { return switched_; }

private:
    SqliteDatabase& database_;
    bool touched_ = false;
    bool switched_ = false;
    long long secureDelete_ = 1;
};
