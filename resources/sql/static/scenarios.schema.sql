-- Script lines; a script is every line of one key, played in row order.
-- stage_code holds any script key: "001", "001_start", "001_battle", a journey's key ...
CREATE TABLE scenarios (
  stage_code TEXT NOT NULL,
  sequence INTEGER NOT NULL DEFAULT 0,
  role INTEGER NOT NULL DEFAULT 0,
  sentence TEXT NOT NULL DEFAULT '',
  effect INTEGER NOT NULL DEFAULT 0,
  image_path TEXT NOT NULL DEFAULT ''
);
