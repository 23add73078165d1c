-- Story pictures won on a stage, per way of winning (success_number) and place in the pair.
CREATE TABLE stage_images (
  stage_code TEXT NOT NULL,
  success_number INTEGER NOT NULL DEFAULT 1,
  sequence INTEGER NOT NULL DEFAULT 1,
  file_name TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (stage_code, success_number, sequence)
);
