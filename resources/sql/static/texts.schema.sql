-- Player-facing texts by key. In a sentence "/" is a line break and "@ph@" a placeholder.
CREATE TABLE texts (
  code TEXT NOT NULL,
  collective TEXT NOT NULL DEFAULT '',
  sequence INTEGER NOT NULL DEFAULT 0,
  sentence TEXT NOT NULL DEFAULT ''
);
