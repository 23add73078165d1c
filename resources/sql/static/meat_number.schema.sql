-- Steps of the most meats on the grill; each step is bought after the one before.
CREATE TABLE meat_number (
  rank INTEGER PRIMARY KEY NOT NULL,
  number INTEGER NOT NULL DEFAULT 0,
  price INTEGER NOT NULL DEFAULT 0,
  sequence INTEGER NOT NULL DEFAULT 0
);
