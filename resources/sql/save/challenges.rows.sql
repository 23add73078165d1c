-- The first journey is unlocked from the start, so the journey dialog always has one to offer.
INSERT INTO challenges (level, enable, success_count, fail_count) VALUES
  (1, 1, 0, 0),
  (2, 0, 0, 0),
  (3, 0, 0, 0),
  (4, 0, 0, 0),
  (5, 0, 0, 0);
