-- Meat kinds: category, rank 1 to 3 within it, the gains of one eaten meat and the price.
CREATE TABLE meats (
  code TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT '',
  rank INTEGER NOT NULL DEFAULT 1,
  vitality INTEGER NOT NULL DEFAULT 0,
  intelligence INTEGER NOT NULL DEFAULT 0,
  beauty INTEGER NOT NULL DEFAULT 0,
  price INTEGER NOT NULL DEFAULT 0,
  power INTEGER NOT NULL DEFAULT 0
);
