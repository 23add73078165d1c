-- Meat journeys by level (1, 2, 3 ... without gaps) and the keys of their three scripts.
CREATE TABLE challenges (
  level INTEGER PRIMARY KEY NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  message_try TEXT NOT NULL DEFAULT '',
  message_success TEXT NOT NULL DEFAULT '',
  message_fail TEXT NOT NULL DEFAULT '',
  price INTEGER NOT NULL DEFAULT 0,
  success_fee_money INTEGER NOT NULL DEFAULT 0,
  success_fee_power INTEGER NOT NULL DEFAULT 0
);
