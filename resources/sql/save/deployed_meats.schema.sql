-- The meats lying on the grill, rewritten as a whole on every change.
CREATE TABLE deployed_meats (
  sequence INTEGER PRIMARY KEY NOT NULL,
  code TEXT NOT NULL DEFAULT '',
  relative_percentage_x REAL NOT NULL DEFAULT 0,
  relative_percentage_y REAL NOT NULL DEFAULT 0
);
