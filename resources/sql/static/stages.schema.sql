-- Stages in play order through next_stage_code; the two girl codes that win the battle.
CREATE TABLE stages (
  code TEXT PRIMARY KEY NOT NULL,
  next_stage_code TEXT NOT NULL DEFAULT '',
  mens_code TEXT NOT NULL DEFAULT '',
  required_level INTEGER NOT NULL DEFAULT 0,
  success_fee INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL DEFAULT '',
  battle_title TEXT NOT NULL DEFAULT '',
  success_condition_1 TEXT NOT NULL DEFAULT '',
  success_condition_2 TEXT NOT NULL DEFAULT ''
);
