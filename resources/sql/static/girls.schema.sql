-- Girls the player can raise: thresholds of the three abilities, rank (1 normal, 2 special)
-- and the codes of the special girls she can evolve into, joined by "_".
CREATE TABLE girls (
  code TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  rank INTEGER NOT NULL DEFAULT 1,
  vitality INTEGER NOT NULL DEFAULT 0,
  intelligence INTEGER NOT NULL DEFAULT 0,
  beauty INTEGER NOT NULL DEFAULT 0,
  evolution_destination TEXT NOT NULL DEFAULT ''
);
