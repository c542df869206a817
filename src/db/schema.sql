-- Tables of a new store. Applied once, when the file is created, in one transaction with seed.sql.
-- Existing stores are brought to the same tables by the steps in store_migrations.cpp, one per version.
-- Dates are text "yyyy-MM-dd hh:mm:ss" (or "yyyy-MM-dd"); yes/no columns hold 0 or 1.
-- Rows without an explicit order are read in insertion order (ORDER BY rowid).

-- Column layouts (Name = caption, Width = pixels), numbered settings (value in Width, or in Name
-- for the quote-site addresses) and per-name flags (Class -1).
CREATE TABLE ReportTitle (
    [Name]  TEXT,
    [Class] INTEGER NOT NULL,
    Width   INTEGER
);
CREATE INDEX ReportTitle_Class ON ReportTitle ([Class]);

-- Watch list. A non-empty Url marks a built-in row that cannot be deleted.
CREATE TABLE Stock (
    Code TEXT NOT NULL UNIQUE,
    Url  TEXT
);

-- Trades of the profit calculator. [Type]: 0 buy, 1 sell; Charge is a fee rate in per mille.
CREATE TABLE StockAmount (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Code    TEXT,
    [Type]  INTEGER NOT NULL DEFAULT 0,
    AddDate TEXT,
    [Count] REAL,
    Price   REAL,
    Charge  REAL
);

-- Search engines. "[%]" in Url stands for the code; IsAdd 1 gives the code with its SH/SZ prefix.
CREATE TABLE Search (
    ID    INTEGER PRIMARY KEY AUTOINCREMENT,
    Title TEXT,
    Url   TEXT,
    IsAdd INTEGER NOT NULL DEFAULT 0
);

-- Report search categories: [Type] names the choice list (1, 2 or 3).
CREATE TABLE SysOption (
    [Type] INTEGER,
    [Name] TEXT,
    Code   TEXT
);

-- Remembered choices of the screens panel. Only updated, never inserted.
CREATE TABLE Eye (
    [Type]  INTEGER NOT NULL,
    [Index] INTEGER NOT NULL,
    [Value] INTEGER NOT NULL DEFAULT 0
);

-- Brokerage branch names for name completion.
CREATE TABLE Office (
    [Name] TEXT
);

-- Feed and favourites tree. IsRss: 0 folder, 1 RSS feed, 2 web page; ParentID 0 = top level.
CREATE TABLE [Type] (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    [Name]   TEXT,
    Url      TEXT,
    ParentID INTEGER NOT NULL DEFAULT 0,
    IsRss    INTEGER NOT NULL DEFAULT 0
);

-- Stored feed items; Url identifies an item within its feed.
CREATE TABLE Rss (
    TypeID INTEGER,
    Title  TEXT,
    Url    TEXT,
    Dt     TEXT,
    Author TEXT
);
CREATE INDEX Rss_TypeID ON Rss (TypeID);
CREATE INDEX Rss_Dt ON Rss (Dt);

-- TV and radio channels: consecutive rows of one group P form one submenu.
CREATE TABLE music (
    P  TEXT,
    Cn TEXT,
    Fn TEXT
);

-- Price alerts of the watch list. Kind: 1 price at or above Value, 2 price at or below Value,
-- 3 change (either way) reaching Value percent. Armed 0 once fired, until re-armed.
CREATE TABLE PriceAlert (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Code    TEXT NOT NULL,
    Kind    INTEGER NOT NULL,
    [Value] REAL NOT NULL,
    Armed   INTEGER NOT NULL DEFAULT 1
);
